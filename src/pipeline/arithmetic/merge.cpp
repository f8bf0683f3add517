#include "pipeline/arithmetic/fapiao.h"

#include <QHash>
#include <QStringList>

namespace velmo::fapiao {

namespace {

/// Rounds the price that the list gives, in the line, and returns it.
Decimal round_given_price(InvoiceRow& line, int hbsw, PriceType djlx)
{
    if (djlx == PriceType::WithTax)
        return line.hsdj = my_round(line.hsdj, hbsw);
    return line.dj = line.dj.rounded(hbsw, Rounding::HalfEven);
}

QStringList row_key(const InvoiceRow& line, const Decimal& price)
{
    return {line.gfmc, line.gfsh, line.spmc, line.ggxh, line.jldw, price.text(), line.slv.text()};
}

void absorb(InvoiceRow& kept, const InvoiceRow& repeat, PriceType djlx)
{
    kept.sl += repeat.sl;
    kept.zk += repeat.zk;
    kept.hszk += repeat.hszk;
    // A rate would override the sums, and is right only if it holds for the whole quantity.
    if (kept.zklv != repeat.zklv)
        kept.zklv = Decimal();

    kept.je = kept.se = kept.hsje = Decimal();
    if (djlx == PriceType::WithTax)
        kept.dj = Decimal();
}

} // namespace

InvoiceRows merge(InvoiceRows rows, int hbsw, PriceType djlx)
{
    InvoiceRows merged;
    merged.reserve(rows.size());
    QHash<QStringList, std::size_t> positions;

    for (InvoiceRow& line : rows) {
        const QStringList key = row_key(line, round_given_price(line, hbsw, djlx));
        if (line.kce > 0) { // a deduction belongs to its own invoice
            merged.push_back(std::move(line));
        } else if (const auto kept = positions.constFind(key); kept != positions.cend()) {
            absorb(merged[*kept], line, djlx);
        } else {
            positions.insert(key, merged.size());
            merged.push_back(std::move(line));
        }
    }
    return merged;
}

} // namespace velmo::fapiao
