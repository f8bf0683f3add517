#include "libraries/product_lists.h"

#include "core/error.h"
#include "core/text.h"
#include "core/xml_document.h"
#include "libraries/library_rows.h"
#include "pipeline/classification.h"

#include <QFileInfo>

#include <algorithm>

namespace velmo {

namespace {

using Element = XmlDocument::Element;

constexpr auto wrong_format_message = "文件格式错误。请选择正确的商品编码文件。";
constexpr int hx_field_count = 17;

struct Product
{
    QString spmc;
    QString slv;
    QString ggxh;
    QString jldw;
    QString dj;
    QString spbm;
    QString syyhzcbz;
    QString lslbz;
    QString yhzcsm;
};

using Products = std::vector<Product>;

void store(const Products& products)
{
    if (products.empty())
        throw Refusal(nothing_read_message);
    Database database;
    const ShortNames short_names = read_short_names(database, RepeatedCode::Last);
    std::vector<Values> rows;
    for (const auto& [spmc, slv, ggxh, jldw, dj, spbm, syyhzcbz, lslbz, yhzcsm] : products) {
        rows.push_back(
            {spmc, slv, ggxh, jldw, dj, spbm, short_names.value(spbm), syyhzcbz, lslbz, yhzcsm});
    }
    replace_rows(database, product_library(), product_library().fields, rows);
}

Product hx_product(const QStringList& fields)
{
    const auto field = [&](int index) { return replace_special_word(fields[index]); };
    return {.spmc = field(1),
            .slv = field(4),
            .ggxh = field(5),
            .jldw = field(6),
            .dj = field(7),
            // Trimmed like every field, so that a blank before the code pushes none of its
            // digits out of the nineteen; an empty code stays empty.
            .spbm = full_code(field(11)),
            .syyhzcbz = fields[12] == "是" ? "1" : "0",
            .lslbz = field(15),
            .yhzcsm = field(14)};
}

Products hx_products(const TildeList& list)
{
    if (list.is_customer_list)
        throw Refusal("您选择的是客户编码，请重新选择。");
    if (list.unseparated_line)
        throw Refusal(no_separator_message + quoted(*list.unseparated_line));
    Products products;
    for (const QStringList& fields : list.lines) {
        if (fields.size() >= hx_field_count)
            products.push_back(hx_product(fields));
    }
    return products;
}

QString get_text(const char* name, const Element& entry)
{
    const std::vector<Element> found = entry.find_all(name);
    return found.empty() ? QString() : replace_special_word(found.front().text());
}

/// The other entries of a list are the classification's own groups.
bool is_custom_entry(const Element& entry)
{
    const std::vector<Element> flags = entry.find_all("ZDYBZ");
    return std::any_of(flags.begin(), flags.end(),
                       [](const Element& flag) { return flag.text() == "1"; });
}

Products business_products(const Element& root)
{
    if (root.attribute("id") != "SPBM")
        throw Refusal("商品编码文件格式错误，你选择的可能是客户编码。");
    Products products;
    for (const Element& entry : root.find_all("BMXX")) {
        if (!is_custom_entry(entry))
            continue;
        products.push_back({.spmc = get_text("SPMC", entry),
                            .slv = get_text("ZZSSL", entry),
                            .ggxh = get_text("GGXH", entry),
                            .jldw = get_text("JLDW", entry),
                            .dj = get_text("DJ", entry),
                            .spbm = get_text("PID", entry),
                            .syyhzcbz = get_text("SYYHBZ", entry),
                            .lslbz = get_text("SLBZ", entry),
                            .yhzcsm = get_text("ZZSTSGL", entry)});
    }
    return products;
}

Product data_product(const Element& row)
{
    const char* code = row.has_attribute("SPFLBMPID") ? "SPFLBMPID" : "SPFLBM";
    if (!row.has_attribute(code))
        throw Refusal(wrong_format_message);
    return {.spmc = row.attribute("MC"),
            .slv = row.attribute("SL"),
            .ggxh = row.attribute("GGXH"),
            .jldw = row.attribute("JLDW"),
            .dj = row.attribute("DJ"),
            .spbm = row.attribute(code),
            .syyhzcbz = row.attribute("SYYHBZ"),
            .lslbz = row.attribute("SLLX"),
            .yhzcsm = row.attribute("YHZC")};
}

Products data_products(const Element& root)
{
    if (root.attribute("TYPE") != "SPBIANMA")
        throw Refusal("错误，您选择的可能是客户编码。");
    Products products;
    for (const Element& group : root.find_all("SPXX")) {
        for (const Element& row : group.find_all("Row"))
            products.push_back(data_product(row));
    }
    return products;
}

Products bw_products(const XmlDocument& document)
{
    if (document.root().name() == "business")
        return business_products(document.root());
    if (document.root().name() == "Data")
        return data_products(document.root());
    throw Refusal(wrong_format_message);
}

} // namespace

ImportResult read_hx_spbm(const QString& filepath)
{
    return run_import("read_hx_sp error:\n", "导入完成。\n如有重复，则替换。", [&] {
        if (!QFileInfo::exists(filepath))
            throw Refusal("商品编码文件不存在，请检查。");
        store(hx_products(read_tilde_list(filepath)));
    });
}

ImportResult read_bw_spbm(const QString& filepath)
{
    return run_import("read_bw_sp error:\n", "读入完成", [&] {
        if (!QFileInfo::exists(filepath))
            throw Refusal("商品编码.xml文件不存在，请检查。");
        const Products products = bw_products(read_bw_list(filepath, wrong_format_message));
        try {
            store(products);
        } catch (const Error& error) {
            throw Refusal(shown_text(error)); // the file is not to blame
        }
    });
}

} // namespace velmo
