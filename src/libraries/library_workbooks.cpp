#include "libraries/library_workbooks.h"

#include "core/error.h"
#include "core/files.h"
#include "core/text.h"
#include "libraries/library_rows.h"
#include "workbook/workbook.h"
#include "workbook/writer.h"

#include <QFileInfo>

#include <numeric>

namespace velmo {

namespace {

constexpr auto older_layout_hint =
    "\n温馨提示：如果是从旧版的软件模板中读取，需要删除模板中的A列，保存关闭，再导入。";

struct SheetLayout
{
    QStringList titles; ///< with which the first row begins
    QStringList fields;
    std::vector<int> columns; ///< of each field, in ascending order
    bool is_cleaned = false;
};

SheetLayout export_layout(const Library& library)
{
    std::vector<int> columns(library.fields.size());
    std::iota(columns.begin(), columns.end(), 0);
    return {library.sheet_titles, library.fields, columns, true};
}

SheetLayout batch_match_layout()
{
    return {.titles = {"商品名称", "税收分类编码"},
            .fields = {"spmc", "spbm", "slv"},
            .columns = {0, 1, 4}};
}

void require_workbook_name(const QString& path)
{
    const QString extension = exact_extension(path);
    if (extension != ".xls" && extension != ".xlsx")
        throw Refusal("格式错误。");
}

Sheet first_sheet(const QString& path)
{
    require_workbook_name(path);
    if (!QFileInfo::exists(path))
        throw Refusal("所选文件不存在。");
    Sheet sheet = Workbook(path).sheet(0);
    if (sheet.row_count() == 0)
        throw Error("第一个工作表没有内容。");
    return sheet;
}

Values read_record(const Sheet& sheet, int row, const SheetLayout& layout)
{
    if (sheet.column_count() <= layout.columns.back())
        throw Error(QString("表格不足%1列。").arg(layout.columns.back() + 1));
    Values record;
    for (const int column : layout.columns) {
        const Converted<QString> text = cell2type<QString>(sheet.cell(row, column));
        if (text.is_unconvertible())
            throw Error(QString("第%1行含有错误值").arg(row + 1));
        record.emplace_back(layout.is_cleaned ? replace_special_word(text.value) : text.value);
    }
    return record;
}

void import_workbook(const Library& library, const QString& path,
                     const std::vector<SheetLayout>& layouts, const QString& wrong_titles_message)
{
    const Sheet sheet = first_sheet(path);
    const auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const SheetLayout& each) {
        return sheet.has_titles(each.titles);
    });
    if (layout == layouts.end())
        throw Refusal(wrong_titles_message + older_layout_hint);

    std::vector<Values> records;
    for (int row = 1; row < sheet.row_count(); ++row)
        records.push_back(read_record(sheet, row, *layout));
    Database database;
    replace_rows(database, library, layout->fields, records);
}

} // namespace

void export_library(const Library& library, const QString& path)
{
    require_workbook_name(path);
    const QString query =
        QString("SELECT %1 FROM %2 ORDER BY id").arg(library.fields.join(','), library.table.name);
    CellRows rows{CellRow(library.sheet_titles.begin(), library.sheet_titles.end())};
    for (const Values& values : Database().rows(query)) {
        CellRow& cells = rows.emplace_back();
        std::transform(values.begin(), values.end(), std::back_inserter(cells), Cell::from_value);
    }
    write_excel(path, library.sheet_name, rows,
                library.is_always_xls ? ExcelFormat::Xls : ExcelFormat::ByName);
}

void import_product_workbook(const QString& path)
{
    const Library& library = product_library();
    import_workbook(library, path, {export_layout(library), batch_match_layout()},
                    "导入商品编码模板失败，请检查模板标题是否正确：\n支持2种模板：\n"
                    "1.先导出excel，可以修改后再导入excel。\n"
                    "2.从诺诺编码网页版，批量匹配的excel。");
}

void import_customer_workbook(const QString& path)
{
    const Library& library = customer_library();
    import_workbook(library, path, {export_layout(library)},
                    "导入客户编码模板失败，请检查模板标题是否正确：\n"
                        + library.sheet_titles.join(','));
}

} // namespace velmo
