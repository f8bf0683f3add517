#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/arithmetic/line_steps.h"

namespace velmo::fapiao {

namespace {

constexpr int short_price_places = 6;

void derive_from_amount_without_tax(InvoiceRow& line)
{
    line.se = my_round(line.je * line.slv);
    line.hsje = line.je + line.se;
    if (!line.sl.is_zero())
        line.hsdj = line.dj * (1 + line.slv);
}

/// Only the amount beyond the deduction is taxed, so the price cannot follow from the rate.
void derive_with_deduction(InvoiceRow& line)
{
    if (line.kce < 0)
        throw Refusal("扣除额必须大于等于0");
    if (line.kce > line.hsje)
        throw Refusal("扣除额必须小于等于含税金额。");

    line.se = my_round((line.hsje - line.kce) * line.slv / (1 + line.slv));
    line.je = line.hsje - line.se;
    if (!line.sl.is_zero())
        line.dj = line.je / line.sl;
}

/// 航信 takes the amount unrounded and rebuilds the amount with tax from it.
void derive_unrounded(InvoiceRow& line)
{
    if (line.sl.is_zero()) {
        line.je = line.hsje / (1 + line.slv);
    } else {
        line.dj = line.hsdj / (1 + line.slv);
        line.je = line.dj * line.sl;
    }
    line.se = my_round(line.je * line.slv);
    line.hsje = my_round(line.je) + line.se;
}

/// 百望 and Ukey take cents, and keep the amount with tax: the tax is the difference.
void derive_in_cents(InvoiceRow& line, PriceMethod djsf)
{
    if (line.sl.is_zero()) {
        line.je = my_round(line.hsje / (1 + line.slv));
    } else {
        const Decimal price = line.hsdj / (1 + line.slv);
        line.je = my_round(price * line.sl);
        line.dj = djsf == PriceMethod::FromAmount ? line.je / line.sl
                                                  : price.rounded(price_places, Rounding::HalfEven);
    }
    line.se = line.hsje - line.je;
}

void derive_from_amount_with_tax(InvoiceRow& line, const Settings& settings)
{
    if (!line.kce.is_zero())
        derive_with_deduction(line);
    else if (settings.kprj == IssuingProgram::Hangxin)
        derive_unrounded(line);
    else
        derive_in_cents(line, settings.djsf);

    if (!line.sl.is_zero())
        line.dj = rounded_price(line, settings.kplx);
}

} // namespace

Refusal incomplete_line(PriceType djlx)
{
    return Refusal(QString("模板中，某行商品的数量、%1，填写不完整。\n"
                           "解决：请补充完整，至少填写其中2项，再导入。")
                       .arg(djlx == PriceType::WithTax ? "含税单价、含税金额" : "单价、金额"));
}

void complete_given_values(InvoiceRow& line, PriceType djlx)
{
    const bool with_tax = djlx == PriceType::WithTax;
    Decimal& price = with_tax ? line.hsdj : line.dj;
    Decimal& amount = with_tax ? line.hsje : line.je;
    amount = my_round(amount);

    // When all three are given, the amount gives way with tax, and the price without. The product
    // is cut to cents like a given amount: fractions of a cent would pass into the tax that 百望
    // and Ukey take as the difference of two amounts.
    if (!line.sl.is_zero() && !price.is_zero() && (with_tax || amount.is_zero()))
        amount = my_round(price * line.sl);
    else if (amount.is_zero())
        throw incomplete_line(djlx);
    else if (!line.sl.is_zero())
        price = amount / line.sl;
    else if (!price.is_zero())
        line.sl = amount / price;
    else
        line.sl = price = Decimal();

    if (amount.is_zero())
        throw Refusal("【错误】某行明细的金额为0，请检查。");
}

void derive_amounts(InvoiceRow& line, const Settings& settings)
{
    if (settings.djlx == PriceType::WithTax)
        derive_from_amount_with_tax(line, settings);
    else
        derive_from_amount_without_tax(line);
}

Decimal rounded_price(const InvoiceRow& line, InvoiceKind kplx)
{
    if (kplx == InvoiceKind::Electronic) {
        const Decimal short_price = my_round(line.dj, short_price_places);
        if (my_round(line.sl * short_price) == line.je)
            return short_price;
    }
    return my_round(line.dj, price_places);
}

Decimal row_se_cha(const InvoiceRow& line)
{
    return row_se_cha(line, my_round(line.je));
}

Decimal row_se_cha(const InvoiceRow& line, const Decimal& je_in_cents)
{
    return my_round(je_in_cents * line.slv) - line.se;
}

bool is_tolerated(const Decimal& djh_se_cha, IssuingProgram kprj)
{
    // The tolerances are doubles: a difference of 1.27 passes, one of 1.13 does not.
    const double aim_se_cha = kprj == IssuingProgram::Hangxin ? 1.27 : 1.13;
    return std::is_lt(djh_se_cha.abs().compare_exactly(aim_se_cha));
}

} // namespace velmo::fapiao
