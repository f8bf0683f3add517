#include "einvoice/request_checks.h"

#include "core/decimal.h"
#include "core/error.h"
#include "core/settings.h"

#include <algorithm>

namespace velmo {

namespace {

constexpr auto blue_invoice = "0";

// What a request holds when the operator never set up the seller.
constexpr std::array unreal_tax_numbers{"123456789012345678", "123456789012345679", ""};

bool has_unreal_seller(const RequestHead& head)
{
    const XmlValue& name = head[HeadValue::XSF_MC];
    return (name && is_placeholder_seller(*name))
           || std::ranges::any_of(unreal_tax_numbers, [&](const char* number) {
                  return head[HeadValue::XSF_NSRSBH] == number;
              });
}

const QString& required(const XmlValue& value)
{
    if (!value)
        throw Error("missing element");
    return *value;
}

bool adds_up(const RequestHead& head)
{
    const auto number = [&](HeadValue name) { return Decimal(required(head[name])); };
    return number(HeadValue::JSHJ) == number(HeadValue::HJJE) + number(HeadValue::HJSE);
}

/// The issuing program may add words of its own, and may drop line feeds.
bool repeats(QString comment, QString remark)
{
    return comment.remove('\n').contains(remark.remove('\n'));
}

bool has_deduction(const RequestGoodsRow& row)
{
    const QString& kce = required(row[GoodsValue::KCE]);
    return !kce.isEmpty() && !Decimal(kce).is_zero();
}

std::optional<Objection> first_objection(const InvoiceRequest& request, const IssuedInvoice& issued)
{
    const RequestHead& head = request.invoice_head_list;
    if (head[HeadValue::FPQQLSH] != issued.fpqqlsh)
        return Objection::OtherSerialNumber;
    if (head[HeadValue::KPLX] != blue_invoice)
        return Objection::RedInvoice;
    if (has_unreal_seller(head))
        return Objection::NoRealSeller;
    if (!adds_up(head))
        return Objection::WrongTotal;
    if (!repeats(issued.comment.value_or(""), required(head[HeadValue::BZ])))
        return Objection::OtherRemark;
    if (std::ranges::any_of(request.invoice_goods_row_list, has_deduction))
        return Objection::Deduction;
    if (!head[HeadValue::GMF_MC])
        return Objection::Incomplete;
    return std::nullopt;
}

} // namespace

std::optional<Objection> check_request(const InvoiceRequest& request, const IssuedInvoice& issued)
{
    try {
        return first_objection(request, issued);
    } catch (const Error&) {
        return Objection::Incomplete;
    }
}

} // namespace velmo
