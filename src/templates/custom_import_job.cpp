/*
 * Turns a workbook into the contents of table `main` and reports the outcome. The sheet is opened
 * and its position checked, the reader makes rows of it, and one transaction stores them. The rows
 * are complete before a Database is opened here, so a refused list leaves the tables alone.
 */
#include "templates/custom_import_job.h"

#include "core/error.h"
#include "core/goods_table.h"
#include "templates/custom_reader.h"
#include "workbook/workbook.h"

namespace velmo {

namespace {

Sheet open_sheet(const QString& path, TitlePosition position)
try {
    const Workbook workbook(path, CodePage::DeclaredOrGbk);
    // Positions count from 0, the message from 1: sheet 2 of a workbook with two sheets is refused
    // as page 3.
    if (position.sheet >= workbook.sheet_count())
        throw Refusal(QString("excel模板中,不存在此页:%1").arg(position.sheet + 1));
    Sheet sheet = workbook.sheet(position.sheet);
    if (position.row >= sheet.row_count())
        throw Refusal(QString("excel模板中,不存在此行。%1").arg(position.row + 1));
    return sheet;
} catch (const Refusal&) {
    // Passes unchanged, so that the advice below is added to other errors only.
    throw;
} catch (const Error& error) {
    throw Refusal("错误：请检查excel文件内容是否正常，表页和行号的设置是否正确。\n"
                  + shown_text(error));
}

void store(const StoredRows& rows)
{
    Database database;
    Transaction transaction(database);
    database.clear_table("shadow"); // another list may have come in while the dialog was open
    replace_main(database, rows);
    transaction.commit();
    wait_for_journal();
}

} // namespace

WorkerReport import_custom_template(const QString& path, TitlePosition position,
                                    const Mapping& mapping, const Settings& settings)
{
    try {
        store(read_custom_template(open_sheet(path, position), position.row, mapping, settings));
        return {ReportCode::Finished, "导入自定义模板成功。"};
    } catch (const Refusal& refusal) {
        return {ReportCode::Stopped, refusal.text()};
    } catch (const Error& error) {
        return {ReportCode::Stopped, shown_text(error)};
    }
}

} // namespace velmo
