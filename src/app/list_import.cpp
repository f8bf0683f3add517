/*
 * Runs the imports of the simple and the full template, and the organizing of rows that a custom
 * import has read. A click checks the agreement, the settings and the template, empties the goods
 * tables and hands a job to the window's worker. The job's reports come back to show_result(),
 * which shows the list with its totals, clears it after a failure, or passes on a message.
 * Settings must be read from the form before a job starts, because the job works on a copy.
 */
#include "app/list_import.h"

#include "app/main_list.h"
#include "core/error.h"
#include "core/files.h"
#include "core/goods_table.h"
#include "libraries/classification_tab.h"
#include "libraries/customer_tab.h"
#include "libraries/product_tab.h"
#include "libraries/smart_coding.h"
#include "pipeline/import/import_job.h"
#include "pipeline/import/templates.h"
#include "pipeline/organize/organize.h"
#include "pipeline/totals.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

#include <QFileInfo>

namespace velmo {

namespace {

constexpr auto importing_status = "正在导入，请耐心等待，导入时不要进行其他操作。";
constexpr auto ready_status = "准备就绪。操作步骤提示：1.基础设置；2.导入简易模板/导入完整模板；"
                              "3.核对数据，生成xml。4.在发票填开的界面，导入xml";

// Throws before start_import() is reached, so a missing template leaves the current list as it
// was.
void require_template(const QString& name, const QString& path)
{
    if (!QFileInfo::exists(path))
        throw Refusal(name + "文件不存在：" + full_path(path) + "\n注意：请不要修改模板名称。");
}

} // namespace

ListImport::ListImport(WindowContext& window, MainList& list, LibraryTabs libraries)
    : m_window(window)
    , m_list(list)
    , m_libraries(libraries)
{
    connect(window.form().read_simple_data_pushButton, &QPushButton::clicked, this,
            &ListImport::read_simple_data_to_db2);
    connect(window.form().read_data_pushButton, &QPushButton::clicked, this,
            &ListImport::read_data_to_db2);
}

void ListImport::read_simple_data_to_db2()
{
    guard(m_window.widget(), "read_simple_data_to_db2 error:", [this] {
        if (!m_window.agree_detect())
            return;
        m_libraries.classification.spbmall_check();
        m_window.get_config_from_interface();
        // Tested after the settings are read from the form, so the box counts as it stands at the
        // click.
        if (!m_window.settings().is_match_spbm)
            throw Refusal("导入失败。\n导入简易模板，需要勾选“匹配商品编码”。");
        require_template(simple_sheet_name, paths::simple_template);
        show_status(importing_status);
        start_import(read_simple_data_to_db);
    });
}

void ListImport::read_data_to_db2()
{
    guard(m_window.widget(), "read_data_to_db2 error:", [this] {
        if (!m_window.agree_detect())
            return;
        m_libraries.classification.spbmall_check();
        show_status(importing_status);
        m_window.get_config_from_interface();
        require_template(full_sheet_name, paths::full_template);
        start_import(read_data_to_db);
    });
}

// Goes past start_import() because the rows to organize are already in the tables, which that
// method would empty.
void ListImport::organize()
{
    start_job(organize_data);
}

void ListImport::start_import(const ListJob& job)
{
    // Comes before the clearing, so that a running job does not lose the rows it works on.
    m_window.refuse_if_busy();
    Database database;
    clear_goods_tables(database);
    m_list.main_fetchall();
    start_job(job);
}

void ListImport::start_job(const ListJob& job)
{
    const SmartCoder smart_coder = make_smart_coder(m_window.ini(), m_window.settings());
    // The job owns copies of the settings and the coder, so a change made in the window while it
    // runs does not reach it.
    m_window.start_job([=, settings = m_window.settings()](
                           const Reporter& report) { return job(settings, smart_coder, report); },
                       [this](const WorkerReport& report) {
                           guard(m_window.widget(),
                                 "show_result error:", [&] { show_result(report); });
                       });
}

void ListImport::show_result(const WorkerReport& report)
{
    switch (report.code) {
    case ReportCode::Stopped:
        show_failure(report.text);
        break;
    case ReportCode::Finished:
        show_list();
        break;
    case ReportCode::Notice:
        msgbox(m_window.widget(), report.text);
        break;
    case ReportCode::Quota:
        m_window.form().label_5->setText(report.text);
        // The quota text arrives by itself during a job, so the product check that follows it is
        // asked to stay silent.
        m_libraries.products.check_spbm(Tip::Silent);
        break;
    case ReportCode::Clipboard:
        set_clipboard(report.text);
        break;
    }
}

void ListImport::show_failure(const QString& reason)
{
    // A stopped job may have stored part of a list. Emptying the table before the refresh keeps
    // those rows from being shown as a result.
    my_sqlite("DELETE FROM main");
    refresh_lists();
    show_status(ready_status);
    msgbox(m_window.widget(), reason);
}

void ListImport::show_list()
{
    // The totals or a warning come first, so that they stand also when a list cannot be read.
    m_list.set_view_col();
    // show_sum() throws to report a warning. Its own guard ends that here, so the lists are still
    // refreshed and the closing message still appears.
    guard(m_window.widget(), "self.show_sum error:", [this] { show_sum(); });
    refresh_lists();
    m_list.fit_columns();
    m_list.copy_main_tableview();
    msgbox(m_window.widget(), "数据读入成功。");
}

void ListImport::show_sum()
{
    const Settings& settings = m_window.settings();
    Database database;
    // The two checks answer in opposite senses: exam_hsje() is true when the amounts agree,
    // exam_fpsx() when a document is over the limit. The first failure ends the method, so the
    // totals appear only when both pass.
    if (!exam_hsje(database)) {
        const QString warning = "警告：金额+税额=含税金额 校验错误。";
        show_status(warning);
        throw Refusal(warning);
    }
    if (exam_fpsx(database, settings)) {
        const QString warning = "警告：发票上限 校验错误。";
        show_status(warning);
        throw Refusal(warning
                      + "有单据超过设置的发票上限。\n"
                        "可勾选拆分累加，或者在完整版、自定义模板中，手动设置单据号。");
    }
    const Totals totals = read_totals(database, settings.djlx);
    // With no documents there is nothing to total, so the hint about the next steps is shown
    // instead.
    show_status(totals.documents == 0 ? ready_status : status_text(totals, settings.djlx));
}

// Reads the libraries again along with the main list, so that all three views match the database
// after a job.
void ListImport::refresh_lists()
{
    m_list.main_fetchall();
    m_libraries.products.spbm_fetchall();
    m_libraries.customers.khbm_fetchall();
}

void ListImport::show_status(const QString& text)
{
    m_window.form().statusbar->showMessage(text);
}

} // namespace velmo
