/*
 * Carries the settings between the single row of table config, the record that the widgets show
 * and the record that the jobs work with. One list of columns drives both reading and writing,
 * which keeps the two in step. Reading starts from the defaults and overwrites a field only where
 * the stored value is usable. derive_settings then turns the stored texts into enum choices and
 * adds the seller and the account. The account has a table of its own, which a write likewise
 * empties and refills within one transaction.
 */
#include "app/stored_settings.h"

#include "core/numbers.h"
#include "core/text.h"

#include <cmath>
#include <utility>

namespace velmo {

namespace {

constexpr int max_rows_of_baiwang_einvoice = 100;

/// The choice that `text` names; the first for a text that names none.
template <typename Choice>
Choice choice_of(const QString& text, std::initializer_list<std::pair<const char*, Choice>> choices)
{
    for (const auto& [name, choice] : choices) {
        if (text == name)
            return choice;
    }
    // Reached by an unknown or empty text, so the order of a table matters: its first pair is the
    // fallback, and the table must not be empty.
    return choices.begin()->second;
}

void derive_choices(const StoredSettings& stored, Settings& settings)
{
    settings.kprj = choice_of<IssuingProgram>(stored.kprj, {{"航信", IssuingProgram::Hangxin},
                                                            {"百望", IssuingProgram::Baiwang},
                                                            {"Ukey", IssuingProgram::Ukey}});
    settings.kplx = choice_of<InvoiceKind>(stored.kplx, {{"专普", InvoiceKind::Paper},
                                                         {"收购", InvoiceKind::Purchase},
                                                         {"电子", InvoiceKind::Electronic}});
    settings.djlx = choice_of<PriceType>(
        stored.djlx, {{"含税", PriceType::WithTax}, {"不含税", PriceType::WithoutTax}});
    settings.djsf =
        choice_of<PriceMethod>(stored.djsf, {{"数量金额", PriceMethod::FromAmount},
                                             {"含税倒算", PriceMethod::FromPriceWithTax}});
    settings.cflj_mode =
        choice_of<SplitMode>(stored.cflj_mode, {{"数量取整", SplitMode::WholeQuantity},
                                                {"数量模式", SplitMode::DecimalQuantity},
                                                {"单价模式", SplitMode::UnitPrice},
                                                {"原数模式", SplitMode::WholeQuantity}});
    // Both 原数模式 and 数量取整 give WholeQuantity above, so this flag is what still tells them apart
    // once the text has become an enum.
    settings.is_small_no_chaifen = stored.cflj_mode == "原数模式";
}

QString chosen_name(const NameList& list)
{
    // value() gives an empty string for an index outside the list, so a stored index of 5 with two
    // names ends as the single space below.
    const QString name = list.names.value(list.index);
    return name.isEmpty() ? " " : name;
}

/// Calls `visit(column, member)` for every column of `config` that a widget shows.
template <typename Stored, typename Visit>
void for_each_column(Stored& stored, Visit visit)
{
    // The visiting order is a contract: read_config builds its SELECT in one pass and assigns the
    // values in a second, and write_config pairs names with values in the same way. A column added
    // here is both read and written.
    visit("kprj", stored.kprj);
    visit("kplx", stored.kplx);
    visit("spbm_bbh", stored.spbm_bbh);
    visit("djlx", stored.djlx);
    visit("djsf", stored.djsf);
    visit("kpr_index", stored.kpr.index);
    visit("kpr", stored.kpr.names);
    visit("skr_index", stored.skr.index);
    visit("skr", stored.skr.names);
    visit("fhr_index", stored.fhr.index);
    visit("fhr", stored.fhr.names);
    visit("fp_bb", stored.fp_bb);
    visit("fp_low_per", stored.fp_low_per);
    visit("fp_up_per", stored.fp_up_per);
    visit("cflj_mode", stored.cflj_mode);
    visit("cflj_max_row", stored.cflj_max_row);
    visit("keep_djsl", stored.keep_djsl);
    visit("is_match_gfxx", stored.is_match_gfxx);
    visit("is_match_spbm", stored.is_match_spbm);
    visit("current_gfmc", stored.current_gfmc);
    visit("current_xfmc", stored.current_xfmc);
    visit("is_cflj", stored.is_cflj);
    visit("is_djhb", stored.is_djhb);
    visit("hbsw", stored.hbsw);
    visit("is_no_oil", stored.is_no_oil);
}

/// Sets `member` to a stored value, unless that is NULL or of no use for it. A flag is on for any
/// whole number but 0, as its check box shows it; the organizing pass follows this record, not the
/// column, so it does what the box shows.
template <typename Member>
void load(const Value& value, Member& member)
{
    if (is_null(value))
        return;
    const QString text = to_text(value);
    if constexpr (std::is_same_v<Member, QString>) {
        member = text;
    } else if constexpr (std::is_same_v<Member, QStringList>) {
        // An empty text splits into one empty name, which equals the default list.
        member = text.split(',');
    } else if constexpr (std::is_same_v<Member, double>) {
        if (const auto number = parse_double(text); number && std::isfinite(*number))
            member = *number;
    } else if (const auto number = parse_integer(text); number && std::in_range<int>(*number)) {
        // For a bool member, 2 and -1 both become true. A number beyond int, such as 3000000000,
        // fails the range test and leaves the default.
        member = Member(*number);
    }
}

// The counterpart of load: a list becomes one comma-separated text, and flags and whole numbers
// become qint64, so true is stored as 1.
template <typename Member>
Value to_value(const Member& member)
{
    if constexpr (std::is_same_v<Member, QStringList>)
        return member.join(',');
    else if constexpr (std::is_integral_v<Member>)
        return qint64(member);
    else
        return member;
}

} // namespace

NameList NameList::from(const QStringList& items, const QString& chosen)
{
    QStringList names;
    for (const QString& item : items)
        names << strip(item);
    names.removeAll({});
    // Appended after the blanks are gone, so that a blank choice keeps an entry and the index
    // below is never -1. Items "A", "", "B", "A" with "B" chosen give A, B and index 1; item "A"
    // with nothing chosen gives A, "" and index 1.
    names << strip(chosen);
    names.removeDuplicates();
    return {names, names.indexOf(strip(chosen))};
}

Settings derive_settings(const StoredSettings& stored, const Seller& seller, const Account& account,
                         const QString& soft_qq)
{
    Settings settings{
        .soft_qq = soft_qq,
        .spbm_bbh = stored.spbm_bbh,
        .keep_djsl = stored.keep_djsl,
        .kpr = chosen_name(stored.kpr),
        .skr = chosen_name(stored.skr),
        .fhr = chosen_name(stored.fhr),
        .is_cflj = stored.is_cflj,
        .fp_bb = stored.fp_bb,
        .fp_low_per = stored.fp_low_per,
        .fp_up_per = stored.fp_up_per,
        .cflj_max_row = int(stored.cflj_max_row),
        .is_djhb = stored.is_djhb,
        .hbsw = stored.hbsw,
        .is_match_gfxx = stored.is_match_gfxx,
        .is_match_spbm = stored.is_match_spbm,
        .is_no_oil = stored.is_no_oil,
        .current_gfmc = stored.current_gfmc,
        .current_xfmc = stored.current_xfmc,
        .xfmc = seller.xfmc,
        .xfsh = seller.xfsh,
        .xfdzdh = seller.xfdzdh,
        .xfyhzh = seller.xfyhzh,
        .smart_spbm_username = account.username,
        .smart_spbm_password = account.password,
    };
    // Has to come before the row limit below, which depends on the derived kplx and kprj.
    derive_choices(stored, settings);
    // Holds for Ukey as well as Baiwang. A limit of 2000 rows becomes 100 here, while one of 50
    // stays.
    if (settings.kplx == InvoiceKind::Electronic && settings.kprj != IssuingProgram::Hangxin)
        settings.cflj_max_row = std::min(settings.cflj_max_row, max_rows_of_baiwang_einvoice);
    return settings;
}

Seller find_seller(Database& database, const QString& name)
{
    // Only the first match is used if several customers share the name.
    Statement row = database.prepare("SELECT gfsh, gfdzdh, gfyhzh FROM khbm WHERE gfmc=?", {name});
    if (!row.next())
        return {.xfmc = name};
    return {.xfmc = name, .xfsh = row.text(0), .xfdzdh = row.text(1), .xfyhzh = row.text(2)};
}

std::optional<StoredSettings> read_config(Database& database)
{
    StoredSettings stored;
    QStringList columns;
    for_each_column(stored, [&](const char* column, const auto&) { columns << column; });
    const auto rows = database.rows("SELECT " + columns.join(',') + " FROM config");
    // With no row or several, no row can be taken as the settings, so the caller gets nothing
    // instead of a guess.
    if (rows.size() != 1)
        return std::nullopt;

    // The values lie in the order of the SELECT, so the iterator moves in step with the second
    // pass over the columns.
    auto value = rows.front().begin();
    for_each_column(stored, [&](const char*, auto& member) { load(*value++, member); });
    // From 1 upwards the fraction is dropped, so 10.7 becomes 10; a value below 1, such as 0.5, is
    // kept as it is.
    if (stored.fp_bb >= 1)
        stored.fp_bb = std::trunc(stored.fp_bb);
    if (stored.hbsw < 0 || stored.hbsw > max_hbsw)
        stored.hbsw = StoredSettings().hbsw;
    return stored;
}

void write_config(Database& database, const StoredSettings& stored, const Settings& derived)
{
    // These three come from the derived record and are written only; read_config does not ask for
    // them.
    QStringList columns{"soft_name", "soft_qq", "sgbz"};
    Values values{derived.soft_name, derived.soft_qq, derived.sgbz()};
    for_each_column(stored, [&](const char* column, const auto& member) {
        columns << column;
        values.push_back(to_value(member));
    });

    // Delete and insert belong together: without its row, config would make read_config return
    // nothing.
    Transaction transaction(database);
    database.execute("DELETE FROM config");
    database.execute(QString("INSERT INTO config(id, %1) VALUES(1, %2)")
                         .arg(columns.join(','), placeholders(columns.size())),
                     values);
    transaction.commit();
}

std::optional<StoredAccount> read_account(Database& database)
{
    Statement row = database.prepare("SELECT username, password FROM smart_spbm_config");
    if (!row.next())
        return std::nullopt;
    // The password is passed on as a raw Value, so that NULL stays distinct from an empty text.
    return StoredAccount{.username = row.text(0), .password = row.value(1)};
}

void write_account(Database& database, const StoredAccount& account)
{
    Transaction transaction(database);
    database.execute("DELETE FROM smart_spbm_config");
    // The values go in by position, so this relies on the table's column order. The password is
    // stored just as the caller hands it over.
    database.execute("INSERT INTO smart_spbm_config VALUES(1, ?, ?)",
                     {account.username, account.password});
    transaction.commit();
}

} // namespace velmo
