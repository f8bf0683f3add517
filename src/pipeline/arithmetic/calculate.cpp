/*
 * Completes invoice rows one by one, in order: given values, amounts, discount, then numbering.
 * Both calculate() overloads run the same steps, one from stored rows and one on rows already
 * converted. Each line is numbered from its predecessor, which must be finished by then, so the
 * order of the rows affects the result. A Refusal on one line ends the whole calculation.
 */
#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/arithmetic/line_steps.h"

#include <algorithm>

namespace velmo::fapiao {

namespace {

const Decimal& given_discount(const InvoiceRow& line, DiscountSource source)
{
    if (source == DiscountSource::Rate)
        return line.zklv;
    return source == DiscountSource::WithTax ? line.hszk : line.zk;
}

// Overwrites zk and hszk from the one given value and leaves zklv alone. From an hszk of 11.30 and
// an slv of 0.13, zk becomes 11.30 / 1.13 = 10.
void derive_discount(InvoiceRow& line, DiscountSource source, const Settings& settings)
{
    const bool in_cents =
        settings.djlx == PriceType::WithTax && settings.kprj != IssuingProgram::Hangxin;
    const Decimal tax_factor = 1 + line.slv;

    switch (source) {
    case DiscountSource::Rate:
        line.zk = line.je * line.zklv;
        // With in_cents, hszk comes straight from hsje; otherwise it comes from the still
        // unrounded zk.
        line.hszk = my_round(in_cents ? line.zklv * line.hsje : line.zk * tax_factor);
        break;
    case DiscountSource::WithoutTax:
        line.zk = my_round(line.zk);
        line.hszk = my_round(line.zk * tax_factor);
        break;
    case DiscountSource::WithTax:
        line.hszk = my_round(line.hszk);
        line.zk = line.hszk / tax_factor;
        break;
    }
    if (in_cents)
        line.zk = my_round(line.zk);
}

// The order is the precedence: the first value that is not zero decides the others. The arrays are
// static, so the span stays valid.
std::span<const DiscountSource> discount_sources(PriceType djlx)
{
    using enum DiscountSource;
    static constexpr std::array with_tax{Rate, WithTax, WithoutTax};
    static constexpr std::array without_tax{Rate, WithoutTax};
    if (djlx == PriceType::WithTax)
        return with_tax;
    return without_tax;
}

void continue_from(const InvoiceRow& former, InvoiceRow& line)
{
    // The five fields are taken together, so a line without gfmc loses any gfsh or bz of its own.
    if (line.gfmc.isEmpty()) {
        line.gfmc = former.gfmc;
        line.gfsh = former.gfsh;
        line.gfdzdh = former.gfdzdh;
        line.gfyhzh = former.gfyhzh;
        line.bz = former.bz;
    }
    // Compared after the copying above, so a line that had no gfmc counts as having the same one.
    if (line.djh.isEmpty() && line.gfmc == former.gfmc)
        line.djh = former.djh;
    // If the former line has xh 3 and line_count() gives 2 for it, this one gets 5.
    if (line.djh == former.djh)
        line.xh = former.xh + line_count(former);
}

void calculate_line(InvoiceRow& line, const InvoiceRow* former, const Settings& settings)
{
    complete_given_values(line, settings.djlx);
    derive_amounts(line, settings);
    complete_discount(line, discount_sources(settings.djlx), settings);
    number_line(line, former);
}

} // namespace

// A null rate passes, while one that is blank without being null is refused.
InvoiceRow read_line(const StoredRow& stored)
{
    if (const Value& rate = stored[Field::slv]; is_blank(rate) && !is_null(rate))
        throw Refusal("税率不能为空，请补充完整后再导入。");
    return to_invoice_row(stored);
}

void complete_discount(InvoiceRow& line, std::span<const DiscountSource> sources,
                       const Settings& settings)
{
    // Signs are dropped before the checks, so a discount of -5 counts as 5.
    line.zk = line.zk.abs();
    line.hszk = line.hszk.abs();
    line.zklv = line.zklv.abs();
    if (line.zklv > 1)
        throw Refusal("折扣和含税折扣必须大于0，折扣率必须介于0-1之间。");
    if (line.kce > 0 && (line.zk > 0 || line.hszk > 0 || line.zklv > 0))
        throw Refusal("计算失败。有扣除额时，不应有折扣。");

    // If zklv and zk are both given, zklv wins and zk is overwritten. If no source has a value,
    // nothing is derived.
    const auto source = std::find_if(sources.begin(), sources.end(), [&](DiscountSource candidate) {
        return !given_discount(line, candidate).is_zero();
    });
    if (source != sources.end())
        derive_discount(line, *source, settings);

    // This also refuses a negative amount.
    if (my_round(line.zk) > my_round(line.je))
        throw Refusal("折扣金额不正确，已超过本行金额。");
}

// Expects `former` to be numbered already, or null for the first line, which gets xh 1 and, unless
// it has its own, djh "1".
void number_line(InvoiceRow& line, const InvoiceRow* former)
{
    line.xh = 1;
    if (former)
        continue_from(*former, line);
    else if (line.djh.isEmpty())
        line.djh = "1";

    // A line with kce above 0 must be the first under its djh; only this line's own kce is tested
    // here.
    if (line.kce > 0 && line.xh > 1)
        throw Refusal(mixed_deduction_message);
}

InvoiceRows calculate(const StoredRows& rows, const Settings& settings)
{
    InvoiceRows lines;
    lines.reserve(rows.size());
    for (const StoredRow& stored : rows) {
        InvoiceRow line = read_line(stored);
        calculate_line(line, lines.empty() ? nullptr : &lines.back(), settings);
        lines.push_back(std::move(line));
    }
    return lines;
}

InvoiceRows calculate(InvoiceRows rows, const Settings& settings)
{
    // Points into `rows`, which does not grow during the loop, so it stays valid.
    const InvoiceRow* former = nullptr;
    for (InvoiceRow& line : rows) {
        calculate_line(line, former, settings);
        former = &line;
    }
    return rows;
}

} // namespace velmo::fapiao
