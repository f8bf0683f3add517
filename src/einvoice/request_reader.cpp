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
std::array<XmlValue, Count> values_of(const XmlDocument::Element& element,
                                      const std::array<const char*, Count>& names)
{
    std::array<XmlValue, Count> values;
    for (std::size_t i = 0; i < Count; ++i)
        values[i] = element.child_text(names[i]);
    return values;
}

} // namespace

std::optional<InvoiceRequest> parse_invoice_xml_file(const QString& xml_file)
{
    static const QRegularExpression category(R"(\A\s*\*[^*\n]*\*)",
                                             QRegularExpression::UseUnicodePropertiesOption);

    const auto file = read_business_file(xml_file, "REQUEST_COMMON_FPKJ");
    if (!file)
        return std::nullopt;
    const auto sections = file->content().children();
    if (sections.size() != 2 || sections.front().name() != "COMMON_FPKJ_FPT"
        || sections.back().name() != "COMMON_FPKJ_XMXXS")
        return std::nullopt;
    const auto goods = sections.back().children();
    if (goods.empty() || goods.size() > most_goods_rows)
        return std::nullopt;

    InvoiceRequest request{.invoice_head_list = {values_of(sections.front(), head_names)}};
    for (const XmlDocument::Element& element : goods) {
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
