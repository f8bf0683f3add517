#include "libraries/customer_lists.h"

#include "core/error.h"
#include "core/text.h"
#include "core/xml_document.h"
#include "libraries/library_rows.h"

namespace velmo {

namespace {

constexpr auto success_message = "导入成功。\n如有重复，则替换。";
constexpr auto wrong_format_message = "文件格式错误，请选择正确的客户编码文件。";

enum HxField { HxName = 1, HxTaxNumber = 3, HxAddress, HxBank, HxFieldCount };

/// The folder in which 航信 keeps the customers that it has saved by itself.
constexpr auto hx_folder_name = "自动保存";

Values cleaned_row(const QStringList& texts)
{
    Values row;
    for (const QString& text : texts)
        row.emplace_back(replace_special_word(text));
    return row;
}

void store(const std::vector<Values>& customers)
{
    Database database;
    replace_rows(database, customer_library(), customer_library().fields, customers);
}

std::vector<Values> hx_customers(const TildeList& list)
{
    if (!list.is_customer_list)
        throw Refusal(wrong_format_message);
    if (list.unseparated_line)
        throw Refusal(no_separator_message);
    std::vector<Values> customers;
    for (const QStringList& line : list.lines) {
        if (line.size() >= HxFieldCount && line[HxName] != hx_folder_name) {
            customers.push_back(
                cleaned_row({line[HxName], line[HxTaxNumber], line[HxAddress], line[HxBank]}));
        }
    }
    if (customers.empty())
        throw Refusal(nothing_read_message);
    return customers;
}

std::vector<Values> bw_customers(const XmlDocument& document)
{
    const XmlDocument::Element root = document.root();
    if (root.name() != "Data" || root.attribute("TYPE") != "KEHUBIANMA")
        throw Refusal(wrong_format_message);
    const auto groups = root.find_all("KHXX");
    if (groups.empty())
        throw Error("缺少元素KHXX。");
    std::vector<Values> customers;
    for (const XmlDocument::Element& row : groups.back().find_all("Row")) {
        customers.push_back(cleaned_row({row.attribute("MC"), row.attribute("NSRSBH"),
                                         row.attribute("DZ"), row.attribute("YHZH")}));
    }
    return customers;
}

} // namespace

ImportResult read_hx_khbm(const QString& path)
{
    return run_import("read_hx_khbm error:", success_message,
                      [&] { store(hx_customers(read_tilde_list(path))); });
}

ImportResult read_bw_khbm(const QString& path)
{
    return run_import("read_bw_khbm error:", success_message,
                      [&] { store(bw_customers(read_bw_list(path, wrong_format_message))); });
}

} // namespace velmo
