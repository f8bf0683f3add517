/*
 * Copies the top of a sheet into table `custom_excel` as texts and hands single rows back for
 * title matching. The id ties the two together: row 0 of the sheet is stored under id 1. The table
 * has a fixed number of columns, so wider sheets are refused and shorter rows are filled up.
 */
#include "templates/preview.h"

#include "core/error.h"
#include "core/schema.h"
#include "workbook/workbook.h"

#include <QDir>

namespace velmo {

namespace {

constexpr int max_row = 30;

// A cell that does not convert is shown with its raw text, so one odd cell does not spoil the
// preview.
QString preview_text(const Cell& cell)
{
    const auto text = cell2type<QString>(cell);
    return text.is_unconvertible() ? cell.text() : text.value;
}

void ensure_folder_row(Database& database)
{
    if (database.count("SELECT COUNT(*) FROM custom_config") == 0)
        database.execute("INSERT INTO custom_config(zdy_dir) VALUES('')");
}

} // namespace

Preview read_preview(const QString& path, int sheet_num)
{
    const Workbook workbook(path, CodePage::DeclaredOrGbk);
    if (sheet_num >= workbook.sheet_count())
        throw Refusal("excel文件没有此表页，请设置正确的表页。");
    const Sheet sheet = workbook.sheet(sheet_num);
    if (sheet.row_count() == 0)
        throw Error("此表页没有任何内容。");
    if (sheet.column_count() > preview_column_count)
        throw Refusal(QString("列数过多，超过了%1列，请缩短列数。").arg(preview_column_count));

    Preview preview;
    // A sheet of 12 rows gives 12, one of 500 gives 30. Matching can therefore reach titles in
    // rows 0 to 29.
    for (int row = 0; row < std::min(sheet.row_count(), max_row); ++row) {
        QStringList& texts = preview.emplace_back();
        for (const Cell& cell : sheet.row(row))
            texts << preview_text(cell);
    }
    return preview;
}

// An empty preview is allowed and just empties the table.
void store_preview(Database& database, const Preview& preview)
{
    Transaction transaction(database);
    database.clear_table("custom_excel");
    // NULL leaves the id to the database; preview_titles counts on ids that follow the row order
    // from 1.
    Statement insert = database.prepare("INSERT INTO custom_excel VALUES(NULL,"
                                        + placeholders(preview_column_count) + ')');
    for (const QStringList& texts : preview) {
        Values values(texts.begin(), texts.end());
        // A row with 3 cells still has to supply a value for each placeholder.
        values.resize(preview_column_count);
        insert.execute(values);
    }
    transaction.commit();
}

QStringList preview_titles(Database& database, int row)
{
    Statement query =
        database.prepare("SELECT * FROM custom_excel WHERE id = ?", {qint64(row) + 1});
    if (!query.next())
        throw Refusal("未读取到标题行，请检查。");
    QStringList titles;
    // Column 0 of the result is the id, so the texts begin at 1.
    for (int column = 1; column <= preview_column_count; ++column)
        titles << query.text(column);
    return titles;
}

QString workbook_folder(Database& database)
{
    ensure_folder_row(database);
    const QString folder = to_text(database.value("SELECT zdy_dir FROM custom_config"));
    // A folder that has since been deleted gives way to the current directory.
    return QFileInfo::exists(folder) ? folder : QDir::currentPath();
}

// Changes the existing row and adds none, so workbook_folder, which makes sure of that row, has to
// run first.
void store_workbook_folder(Database& database, const QString& folder)
{
    database.execute("UPDATE custom_config SET zdy_dir = ?", {folder});
}

} // namespace velmo
