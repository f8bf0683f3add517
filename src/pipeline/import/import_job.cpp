/*
 * Runs the two import jobs: open a template's sheet, read it into rows, replace the stored list
 * and organize it. Both jobs share open_sheet() and store(), and differ in the template form and
 * its reader. The steps run inside guarded_job(), and the report of organize_data() is the result
 * when none of them throws.
 */
#include "pipeline/import/import_job.h"

#include "core/error.h"
#include "core/files.h"
#include "core/goods_table.h"
#include "pipeline/import/templates.h"
#include "pipeline/organize/organize.h"
#include "workbook/workbook.h"

#include <QFileInfo>

namespace velmo {

namespace {

struct Template
{
    QString path;
    QString sheet_name;
    QStringList titles;
    QString unreadable_message;

    QString title_message() const
    {
        return QString("导入%1失败，请检查模板标题是否正确：\n%2")
            .arg(sheet_name, titles.join(','));
    }
};

Sheet open_sheet(const Template& form)
{
    if (!QFileInfo::exists(form.path)) {
        throw Refusal("excel文件不存在，请选择有效的excel文件。" + full_path(form.path)
                      + "\n请不要修改模板名称。");
    }

    Sheet sheet;
    try {
        sheet = Workbook(form.path).sheet(form.sheet_name);
    } catch (const Error&) {
        throw Refusal(form.unreadable_message);
    }
    // Tested before the titles, so an empty sheet gets the message about an unreadable template.
    if (sheet.row_count() == 0)
        throw Refusal(form.unreadable_message);

    if (!sheet.has_titles(form.titles))
        throw Refusal(form.title_message());
    return sheet;
}

void store(const StoredRows& rows)
{
    // The connection is still open during wait_for_journal() and is gone when store() returns,
    // before organize_data() starts.
    Database database;
    replace_main(database, rows);
    wait_for_journal();
}

} // namespace

WorkerReport read_data_to_db(const Settings& settings, const SmartCoder& smart_coder,
                             const Reporter& report)
{
    const Template form{paths::full_template, full_sheet_name, full_titles(),
                        "模板格式不正确，请使用原始模板。"};
    return guarded_job("read_data_to_db error:traceback:\n", [&] {
        // The sheet is opened and read in full before store() is entered, so a refused template
        // leaves the stored list as it was.
        store(read_full_template(open_sheet(form), settings, report));
        return organize_data(settings, smart_coder, report);
    });
}

WorkerReport read_simple_data_to_db(const Settings& settings, const SmartCoder& smart_coder,
                                    const Reporter& report)
{
    Template form{paths::simple_template, simple_sheet_name, simple_titles()};
    // Set afterwards because title_message() needs the sheet name and titles already in place.
    form.unreadable_message = form.title_message() + "：";
    return guarded_job("read_simple_data_to_db error:traceback:\n", [&] {
        store(read_simple_template(open_sheet(form), settings));
        return organize_data(settings, smart_coder, report);
    });
}

} // namespace velmo
