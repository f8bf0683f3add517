#include "libraries/tables.h"

namespace velmo {

namespace {

constexpr bool hidden = true;
constexpr bool shown = false;
constexpr auto widest_code = "0000000000000000000";
constexpr auto widest_tax_number = "00000000WWWWWWWWWW"; // ten of its places may hold letters

} // namespace

const Library& product_library()
{
    static const Library library{
        .table = {.name = "spbm",
                  .columns = {{"id", "编码", 30, hidden},
                              {"spmc", "名称", 270},
                              {"slv", "税率", 50},
                              {"ggxh", "规格型号", 70, hidden},
                              {"jldw", "计量单位", 70, hidden},
                              {"dj", "单价", 50, hidden},
                              {"spbm", "税收分类编码", 150, shown, widest_code},
                              {"spbmjc", "编码简称", 150},
                              {"syyhzcbz", "优惠政策类型", 150, hidden},
                              {"lslbz", "零税率标识", 50, hidden},
                              {"yhzcsm", "优惠政策说明", 50, hidden}},
                  .searched = {"spmc"},
                  .is_editable = true},
        .fields = {"spmc", "slv", "ggxh", "jldw", "dj", "spbm", "spbmjc", "syyhzcbz", "lslbz",
                   "yhzcsm"},
        .cleaned = {"spmc", "spbm"},
        .unfilled = Null(),
        .sheet_name = "商品编码",
        .sheet_titles = {"商品名称", "税率", "规格型号", "计量单位", "单价", "商品编码",
                         "商品编码简称", "税收优惠政策标志", "零税率标志", "优惠政策说明"},
        // An .xlsx file would keep only 16 digits of a price, and the library must come back as
        // it went; an .xls number cell holds the stored double itself.
        .is_always_xls = true,
        .bad_name_message = "错误：当前商品名称:\"%1\"重复或空白。请修改或删除。",
        .delete_question = "确定要删除：\"%1\"等，共%2行?",
        .search_title = "查询商品名称",
        .search_label = "请输入要查询的商品名称(支持模糊搜索):\n留空时显示所有项目。",
    };
    return library;
}

const Library& customer_library()
{
    static const Library library{
        .table = {.name = "khbm",
                  .columns = {{"id", "编码", 20, hidden},
                              {"gfmc", "客户名称", 250},
                              {"gfsh", "税号", 150, shown, widest_tax_number},
                              {"gfdzdh", "地址电话", 250},
                              {"gfyhzh", "银行账号", 250},
                              {"verify", "验证", 50, hidden}},
                  .searched = {"gfmc"},
                  .is_editable = true},
        .fields = {"gfmc", "gfsh", "gfdzdh", "gfyhzh"},
        .cleaned = {"gfmc", "gfsh", "gfdzdh", "gfyhzh"},
        .unfilled = QString(),
        .sheet_name = "客户编码",
        .sheet_titles = {"购方名称", "购方税号", "购方地址电话", "购方银行账号"},
        .bad_name_message = "错误：当前购方名称:\"%1\"重复或空白，请修改或删除。",
        .delete_question = "确定要删除：%1等，共%2行?",
        .search_title = "查询客户编码",
        .search_label = "请输入要查询的客户名称(支持模糊搜索):\n留空时显示所有项目。",
    };
    return library;
}

const TableLayout& classification_table()
{
    static const TableLayout table{
        .name = "spbmall",
        .columns = {{"id", "id", 0, hidden},
                    {"spbm", "商品编码", 150, shown, widest_code},
                    {"spmc", "商品名称", 100},
                    {"spbmjc", "商品编码简称", 100},
                    {"zzssl", "税率", 50},
                    {"gjz", "关键字", 400},
                    {"hzx", "-", 0, hidden},
                    {"pid", "-", 0, hidden}},
        .searched = {"spmc", "spbmjc", "gjz"},
    };
    return table;
}

} // namespace velmo
