/*
 * Completes the buyer fields of the listed rows from table khbm and adds unknown buyers to that
 * table. The default buyer comes first, because matching and learning go by the name in each row.
 * Matching runs before learning, so a known name already carries the details of the library. An
 * Error in either of these two steps becomes a notice, and the pass goes on.
 */
#include "pipeline/organize/buyers.h"

#include "core/error.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace velmo {

namespace {

constexpr auto select_buyers = "SELECT gfmc, gfsh, gfdzdh, gfyhzh FROM khbm";

/// The values of buyer_fields.
using Buyer = Values;

Buyer buyer_of(const StoredRow& row)
{
    Buyer buyer;
    for (const Field field : buyer_fields)
        buyer.push_back(row[field]);
    return buyer;
}

void set_buyer(StoredRow& row, const Buyer& buyer)
{
    // The loop follows the length of `buyer`: a default buyer that khbm does not hold is a single
    // name, so the other fields of the row stay as they were.
    for (std::size_t index = 0; index < buyer.size(); ++index)
        row[buyer_fields[index]] = buyer[index];
}

void apply_default_buyer(Database& database, StoredRows& rows, const QString& name)
{
    const auto known = database.rows(QString(select_buyers) + " WHERE gfmc = ?", {name});
    const Buyer buyer = known.empty() ? Buyer{name} : known.front();
    for (StoredRow& row : rows)
        set_buyer(row, buyer);
}

void match_buyers(Database& database, StoredRows& rows)
{
    QHash<QString, Buyer> library;
    // The library is read in full before any row changes. If a name occurs twice in khbm, the one
    // read last counts.
    for (Statement query = database.prepare(select_buyers); query.next();)
        library.insert(query.text(0), query.row());
    for (StoredRow& row : rows) {
        if (const auto known = library.constFind(row.text(Field::gfmc)); known != library.cend())
            set_buyer(row, *known);
    }
}

/// The buyers with a tax number, in the order of their first lines. Where the list gives one name
/// with different details, those that appear last for the first time count.
std::vector<Buyer> listed_buyers(const StoredRows& rows)
{
    std::vector<Buyer> buyers;
    QHash<QString, std::size_t> positions;
    std::set<Buyer> seen;
    for (const StoredRow& row : rows) {
        if (is_blank(row[Field::gfmc]) || is_blank(row[Field::gfsh]))
            continue;
        // `seen` compares all buyer fields. For one name with the tax numbers 1, 2, 1, the second
        // line replaces the first and the third is a repeat, so 2 stays.
        const auto [buyer, is_new] = seen.insert(buyer_of(row));
        if (!is_new)
            continue;
        const QString name = row.text(Field::gfmc);
        if (!positions.contains(name)) {
            // The size before emplace_back is the index of the new slot; later variants of the
            // name overwrite that slot.
            positions.insert(name, buyers.size());
            buyers.emplace_back();
        }
        buyers[positions[name]] = *buyer;
    }
    return buyers;
}

void learn_buyers(Database& database, const StoredRows& rows)
{
    Transaction transaction(database);
    // Not INSERT OR IGNORE, which would use up an id for every known buyer.
    Statement insert =
        database.prepare("INSERT INTO khbm(gfmc, gfsh, gfdzdh, gfyhzh) SELECT ?1, ?2, ?3, ?4 "
                         "WHERE NOT EXISTS(SELECT 1 FROM khbm WHERE gfmc = ?1)");
    for (const Buyer& buyer : listed_buyers(rows))
        insert.execute(buyer);
    transaction.commit();
}

} // namespace

void complete_buyers(Database& database, StoredRows& rows, const Settings& settings,
                     const Reporter& report)
{
    if (std::ranges::all_of(rows, [](const StoredRow& row) { return is_blank(row[Field::gfmc]); }))
        apply_default_buyer(database, rows, settings.current_gfmc);

    // An empty library turns off learning as well as matching.
    if (!settings.is_match_gfxx || database.count("SELECT COUNT(*) FROM khbm") == 0)
        return;
    try {
        match_buyers(database, rows);
    } catch (const Error&) {
        report({ReportCode::Notice, "没有成功匹配购方信息。"});
    }
    try {
        learn_buyers(database, rows);
    } catch (const Error& error) {
        report({ReportCode::Notice, "更新空值到客户编码错误：" + shown_text(error)});
    }
}

} // namespace velmo
