#include "einvoice/request_reader.h"

#include <QRegularExpression>

namespace velmo {

namespace {

constexpr std::size_t most_goods_rows = 100;

// clang-format off
constexpr std::array head_names{
    "FPQQLSH", "KPLX", "BMB_BBH",
    "XSF_NSRSBH", "XSF_MC", "XSF_DZDH", "XSF_YHZH",
    "GMF_NSRSBH", "GMF_MC", "GMF_DZDH", "GMF_YHZH",
    "KPR", "SKR", "FHR", "YFP_DM", "YFP_HM", "JSHJ", "HJJE", "HJSE", "HSBZ", "BZ",
};

constexpr std::array goods_names{
    "FPHXZ", "SPBM", "ZXBM", "YHZCBS", "LSLBS", "ZZSTSGL", "XMMC", "GGXH", "DW",
    "XMSL", "XMDJ", "XMJE", "SL", "SE", "KCE",
};
// clang-format on

template <std::size_t Count>
std::array<XmlValue, Count> values_of(const XmlElement& element,
                                      const std::array<const char*, Count>& names)
{
    std::array<XmlValue, Count> values;
    for (std::size_t i = 0; i < Count; ++i)
        values[i] = element.value(names[i]);
    return values;
}

} // namespace

std::optional<InvoiceRequest> parse_invoice_xml_file(const QString& xml_file)
{
    static const QRegularExpression category(R"(\A\s*\*[^*\n]*\*)",
                                             QRegularExpression::UseUnicodePropertiesOption);

    const auto content = read_business_file(xml_file, "REQUEST_COMMON_FPKJ");
    if (!content || content->children.size() != 2)
        return std::nullopt;
    const XmlElement& head = content->children.front();
    const XmlElement& goods = content->children.back();
    if (head.name != "COMMON_FPKJ_FPT" || goods.name != "COMMON_FPKJ_XMXXS"
        || goods.children.empty() || goods.children.size() > most_goods_rows)
        return std::nullopt;

    InvoiceRequest request{.invoice_head_list = {values_of(head, head_names)}};
    for (const XmlElement& element : goods.children) {
        RequestGoodsRow row{values_of(element, goods_names)};
        XmlValue& name = row[GoodsValue::XMMC];
        if (!name)
            return std::nullopt;
        name->remove(0, category.match(*name).capturedLength());
        request.invoice_goods_row_list.push_back(std::move(row));
    }
    return request;
}

} // namespace velmo
