/*
 * Runs both output commands through `run`, which asks for consent, refuses while other work is
 * going on, takes over what the widgets show and only then calls the command's lambda with the
 * settings. Whatever the lambda throws is left to the guard in `run`.
 */
#include "app/list_output.h"

#include "batch/batch_launcher.h"
#include "pipeline/output/checks.h"
#include "pipeline/output/output.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

ListOutput::ListOutput(WindowContext& window, const BatchLauncher& batch)
    : m_window(window)
    , m_batch(batch)
{
    connect(window.form().generate_xml_pushButton, &QPushButton::clicked, this,
            &ListOutput::gen_fp_xml);
}

void ListOutput::gen_fp_xml()
{
    run([this](const Settings& settings) {
        // Only a notice: once the box is closed, the output goes on with the placeholder seller.
        if (settings.kplx == InvoiceKind::Electronic && is_placeholder_seller(settings.xfmc)) {
            msgbox(m_window.widget(), "【注意】当前销方信息未设置。\n"
                                      "请切换到“客户编码”界面，修改1行，点：设置销方。\n"
                                      "设置完成后，将不再有此提示。");
        }
        // `velmo::` is needed because the member function of the same name hides the free one.
        const QString summary =
            velmo::gen_fp_xml(settings, m_window.ini().request_salt, QDateTime::currentDateTime());
        show_box(m_window.widget(), QMessageBox::Information, "提示", summary, QMessageBox::Yes);
    });
}

void ListOutput::gen_fp_excel()
{
    run([this](const Settings& settings) {
        msgbox(m_window.widget(), velmo::gen_fp_excel(settings));
    });
}

void ListOutput::run(const std::function<void(const Settings&)>& output)
{
    if (!m_window.agree_detect())
        return;
    guard(m_window.widget(), "", [&] {
        m_window.refuse_if_busy();
        m_batch.refuse_if_running(); // the invoice on offer would be deleted as an old file
        // Comes after both refusals, so a refused command saves nothing, and before `settings()`
        // is read, so the output follows the widgets.
        m_window.get_config_from_interface();
        try {
            output(m_window.settings());
        } catch (const MissingCodes&) {
            // The list is read again before the rethrow hands the error to the guard.
            m_window.main_fetchall();
            throw;
        }
    });
}

} // namespace velmo
