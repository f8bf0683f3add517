#pragma once

#include "einvoice/business_file.h"

#include <array>

namespace velmo {

// The values of a request, named after their elements. The PDF service takes them in this order.

// clang-format off
enum class HeadValue {
    FPQQLSH, KPLX, BMB_BBH,
    XSF_NSRSBH, XSF_MC, XSF_DZDH, XSF_YHZH,
    GMF_NSRSBH, GMF_MC, GMF_DZDH, GMF_YHZH,
    KPR, SKR, FHR, YFP_DM, YFP_HM, JSHJ, HJJE, HJSE, HSBZ, BZ,
};

enum class GoodsValue {
    FPHXZ, SPBM, ZXBM, YHZCBS, LSLBS, ZZSTSGL, XMMC, GGXH, DW, XMSL, XMDJ, XMJE, SL, SE, KCE,
};
// clang-format on

template <auto Last>
struct RequestValues
{
    using Name = decltype(Last);
    XmlValue& operator[](Name name) { return values[std::size_t(name)]; }
    const XmlValue& operator[](Name name) const { return values[std::size_t(name)]; }

    std::array<XmlValue, std::size_t(Last) + 1> values;
};

using RequestHead = RequestValues<HeadValue::BZ>;
using RequestGoodsRow = RequestValues<GoodsValue::KCE>;

/// A request for one electronic invoice, as read back after the issuing program has imported it.
struct InvoiceRequest
{
    RequestHead invoice_head_list;
    std::vector<RequestGoodsRow> invoice_goods_row_list; ///< names without their "*category*"
};

/// Nothing unless the file is a request with 1 to 100 goods rows, each with a name.
std::optional<InvoiceRequest> parse_invoice_xml_file(const QString& xml_file);

} // namespace velmo
