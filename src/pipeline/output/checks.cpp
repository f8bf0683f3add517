/*
 * Reads the list for output and holds the checks that can stop it, which return quietly or throw a
 * Refusal. Some look at the rows in memory and others at table `main`, so both must hold the same
 * list. repair_codes therefore changes both, and it belongs before check_codes_present, which
 * reports the codes it clears. check_codes_present also deletes the coded rows from the tables
 * when it refuses.
 */
#include "pipeline/output/checks.h"

#include "core/goods_table.h"
#include "core/numbers.h"
#include "core/text.h"
#include "pipeline/classification.h"
#include "pipeline/tax_rate.h"
#include "pipeline/totals.h"

#include <QStringList>

#include <algorithm>

namespace velmo {

namespace {

/// A name as a list of names shows it, between quotes that it does not hold.
QString listed(const QString& name)
{
    const QString shown = quoted(name);
    // A'B is put between double quotes, a name without an apostrophe between single ones.
    const QChar quote = shown.contains('\'') && !shown.contains('"') ? '"' : '\'';
    return quote + shown + quote;
}

void keep_only_uncoded_rows(Database& database)
{
    Transaction transaction(database);
    // In SQL a NULL compared with '' is not true, so rows with a NULL code stay, as do those with
    // an empty one.
    database.execute("DELETE FROM main WHERE spbm <> ''");
    copy_main_to_shadow(database);
    transaction.commit();
}

void check_rates(Database& database)
{
    for (const Values& row : database.rows("SELECT DISTINCT slv FROM main WHERE slv NOT NULL")) {
        const std::optional<double> rate = parse_double(to_text(row.front()));
        if (!rate || !is_legal_rate(*rate)) {
            throw Refusal("表内含有无效税率，合法税率为："
                          "(0.0, 0.01, 0.02, 0.03, 0.05, 0.06, 0.09, 0.10, 0.13, 0.16)，请检查。");
        }
    }
}

QString shortest_text(const Decimal& amount)
{
    return float_text(my_round(amount).to_double());
}

} // namespace

InvoiceRows read_list(Database& database)
{
    InvoiceRows rows = read_invoice_rows(database);
    if (rows.empty())
        throw Refusal("生成失败，表中无任何数据。");
    return rows;
}

void repair_codes(Database& database, InvoiceRows& rows)
{
    const ShortNames short_names = read_short_names(database);
    Transaction transaction(database);
    // NULLIF stores an empty text as NULL, so a cleared code is a missing one in the table.
    Statement update = database.prepare(
        "UPDATE main SET spbm = NULLIF(?, ''), spbmjc = NULLIF(?, '') WHERE id = ?");
    for (InvoiceRow& row : rows) {
        QString code = full_code(row.spbm);
        if (!short_names.contains(code))
            code.clear();
        const QString short_name = short_names.value(code);
        // Rows that are already right cost no update.
        if (code == row.spbm && short_name == row.spbmjc)
            continue;
        update.execute({code, short_name, row.id});
        row.spbm = code;
        row.spbmjc = short_name;
    }
    transaction.commit();
}

void check_filled(const InvoiceRows& rows, Field field)
{
    const FieldInfo& info = field_info(field);
    // The field must be a text member of InvoiceRow; for a member of another type std::get throws.
    if (std::ranges::any_of(rows, &QString::isEmpty,
                            std::get<QString InvoiceRow::*>(info.member))) {
        throw Refusal(QString("%1存在空白%2，请补充完整，重新生成。")
                          .arg(field == Field::spmc ? "生成失败：" : "", info.title));
    }
}

void check_codes_present(Database& database, const InvoiceRows& rows, int advice_indent)
{
    QStringList names;
    for (const InvoiceRow& row : rows) {
        if (row.spbm.isEmpty())
            names << listed(row.spmc);
    }
    if (names.isEmpty())
        return;

    // This has to happen before the throw, since the receiver of MissingCodes finds the rows
    // concerned in the tables.
    keep_only_uncoded_rows(database);
    const QString new_line = '\n' + QString(advice_indent, ' ');
    throw MissingCodes("生成失败：部分商品的商品编码为空或无效，请补充完整，重新导入。" + new_line
                       + "1.已勾选“匹配商品编码”的，打开商品编码界面，点“删除石油类”按钮，"
                         "手动补充空白商品编码，重新导入。"
                       + new_line
                       + "2.未勾选“匹配商品编码”的，从模板中导入的，需要把下列的商品编码，"
                         "修改为非石油类正确的商品编码。\n["
                       + names.join(", ") + ']');
}

void check_rates_and_limit(Database& database, const InvoiceRows& rows, const Settings& settings)
{
    // Reads the rates from `main`, not from `rows`; rows without a rate are passed over.
    check_rates(database);
    if (const std::optional<Excess> excess = excess_of(rows, settings)) {
        // A whole sum is shown as it stands; one with a decimal point is first rounded to cents.
        const QString sum = excess->sum.plain_text();
        throw Refusal(QString("生成失败！单据号%1合计金额%2，超过发票上限%3。")
                          .arg(quoted(excess->djh),
                               sum.contains('.') ? shortest_text(excess->sum) : sum,
                               shortest_text(excess->limit)));
    }
}

void check_file_name_characters(const InvoiceRows& rows)
{
    for (const InvoiceRow& row : rows) {
        // The number is acceptable if removing the forbidden characters changes nothing.
        if (without_file_name_characters(row.djh) != row.djh)
            throw Refusal("生成失败：单据号" + quoted(row.djh)
                          + "含有文件名不允许的字符，请修改后重新导入。");
    }
}

QString without_file_name_characters(const QString& text)
{
    // These are the nine printable characters that Windows does not allow in a file name.
    return without(
        text, [](QChar character) { return QStringView(uR"(\/:*?"<>|)").contains(character); });
}

bool has_deduction(std::span<const InvoiceRow> rows)
{
    // One row is enough, and a negative deduction does not count.
    return std::ranges::any_of(rows, [](const InvoiceRow& row) { return row.kce > 0; });
}

} // namespace velmo
