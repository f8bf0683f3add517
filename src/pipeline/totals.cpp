/*
 * Adds up invoice rows, either from table `main` or from memory, and turns the sums into messages
 * and checks. Both sources pass through the same helpers, `add_line()` for the totals and
 * `first_excess()` for the limit, so that they are judged alike. Totals are summed from values
 * rounded row by row, whereas the limit check sums exact amounts and rounds once for each
 * document.
 */
#include "pipeline/totals.h"

#include "core/numbers.h"

#include <QSet>

#include <map>

namespace velmo {

namespace {

QString money(const Decimal& amount)
{
    return amount_text(amount.to_double());
}

/// Amounts less discounts of each document number, in the order of the numbers. A sum of doubles
/// would refuse a document that is exactly at the limit.
using DocumentSums = std::map<QString, Decimal>;

std::optional<Excess> first_excess(const DocumentSums& sums, const Settings& settings)
{
    // Both sides are compared in cents, so a document exactly at the limit passes. The sum in the
    // result stays unrounded.
    const Decimal limit = my_round(Decimal::from_double(settings.fp_up()));
    // The numbers are ordered as text, so "10" is reported before "2".
    for (const auto& [djh, sum] : sums) {
        if (my_round(sum) > limit)
            return Excess{djh, sum, limit};
    }
    return std::nullopt;
}

} // namespace

Totals read_totals(Database& database, PriceType djlx)
{
    // Rows without a document number are not counted, as SQL's `COUNT(DISTINCT …)` leaves out
    // NULL.
    Totals totals{.documents = int(database.count("SELECT COUNT(DISTINCT djh) FROM main"))};
    // The column order must match the indexes 0 to 4 below.
    Statement query = database.prepare("SELECT je, se, zk, hszk, slv FROM main");
    const auto number = [&](int column) { return text2decimal(query.value(column)); };
    while (query.next())
        totals.add_line(number(0), number(1), number(2), number(3), number(4), djlx);
    return totals;
}

Totals totals_of(std::span<const InvoiceRow> rows, PriceType djlx)
{
    QSet<QString> numbers;
    Totals totals;
    for (const InvoiceRow& row : rows) {
        numbers.insert(row.djh);
        totals.add_line(row.je, row.se, row.zk, row.hszk, row.slv, djlx);
    }
    totals.documents = int(numbers.size());
    return totals;
}

void Totals::add_line(const Decimal& amount, const Decimal& tax, const Decimal& discount,
                      const Decimal& hszk, const Decimal& slv, PriceType djlx)
{
    // Rounding before adding makes three rows of 0.004 total 0.00, not 0.01.
    je += my_round(amount);
    se += my_round(tax);
    zk += my_round(discount);
    // With tax, the discount's tax is what `hszk` holds beyond the rounded discount: 11.30 less
    // 10.00 gives 1.30. Otherwise it is computed from the rate.
    zk_se += djlx == PriceType::WithTax ? hszk - my_round(discount) : my_round(discount * slv);
}

QString status_text(const Totals& totals, PriceType djlx)
{
    // Decides both which tax is shown and whether the discount and net total are appended.
    const bool has_discount = !totals.zk.is_zero();
    const Decimal tax = has_discount ? totals.se : totals.net_tax();
    QString text = QString("发票数量:%1,金额%2,税额%3,价税合计%4")
                       .arg(QString::number(totals.documents), money(totals.je), money(tax),
                            money(totals.je + tax));
    if (has_discount) {
        text += djlx == PriceType::WithTax ? ",含税折扣" + money(totals.zk + totals.zk_se)
                                           : ",折扣" + money(totals.zk);
        text += ",净价税合计" + money(totals.net_amount() + totals.net_tax());
    }
    return text + "。核对正确，点击“生成xml”。导入后不可修改基础参数。";
}

QString fp_sum_msg(const Totals& totals)
{
    return QString("发票数量：%1\n金额合计：%2\n税额合计：%3\n价税合计：%4")
        .arg(QString::number(totals.documents), money(totals.net_amount()), money(totals.net_tax()),
             money(totals.net_amount() + totals.net_tax()));
}

bool exam_hsje(Database& database)
{
    // A single row off by more than a cent fails the whole table.
    return database.count("SELECT COUNT(*) FROM main WHERE ABS(je + se - hsje) > 0.01") == 0;
}

std::optional<Excess> exam_fpsx(Database& database, const Settings& settings)
{
    DocumentSums sums;
    // A number met for the first time starts from an empty sum, so its rows need not be adjacent.
    for (Statement query = database.prepare("SELECT djh, je, zk FROM main"); query.next();)
        sums[query.text(0)] += text2decimal(query.value(1)) - text2decimal(query.value(2));
    return first_excess(sums, settings);
}

std::optional<Excess> excess_of(std::span<const InvoiceRow> rows, const Settings& settings)
{
    DocumentSums sums;
    for (const InvoiceRow& row : rows)
        sums[row.djh] += row.je - row.zk;
    return first_excess(sums, settings);
}

} // namespace velmo
