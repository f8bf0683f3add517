/*
 * Prepares an import in a custom layout: it clears the intermediate table, refreshes the list and
 * opens a new dialog. When the dialog signals that it is done, it is closed and ListImport
 * organizes the rows.
 */
#include "app/custom_import.h"

#include "app/list_import.h"
#include "core/database.h"
#include "libraries/classification_tab.h"
#include "templates/template_dialog.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

CustomImport::CustomImport(WindowContext& window, ListImport& list_import,
                           ClassificationTab& classification)
    : m_window(window)
    , m_list_import(list_import)
    , m_classification(classification)
{
    connect(window.form().read_zdy_data_pushButton, &QPushButton::clicked, this,
            &CustomImport::zdy_gui);
    window.widget()->installEventFilter(this);
}

// Defined here, where the dialog's type is complete, as unique_ptr needs that to delete it.
CustomImport::~CustomImport() = default;

bool CustomImport::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() == QEvent::Close && m_dialog)
        m_dialog->close();
    // The event is only observed, so the window still handles its own closing.
    return false;
}

void CustomImport::zdy_gui()
{
    guard(m_window.widget(), "zdy_gui error:", [this] {
        if (!m_window.agree_detect())
            return;
        m_classification.spbmall_check();
        m_window.get_config_from_interface();
        m_window.refuse_if_busy(); // so the dialog that is replaced below awaits no report
        Database().clear_table("shadow");
        m_window.main_fetchall();

        // Read before the next line destroys the old dialog, so the new one starts with the last
        // workbook.
        const QString last_workbook = m_dialog ? m_dialog->zdy_excel_path() : QString();
        m_dialog = std::make_unique<Zdy_ReferenceDataDlg>(m_window, last_workbook);
        connect(m_dialog.get(), &Zdy_ReferenceDataDlg::mysignal, this, &CustomImport::receive_zdy);
        m_dialog->show();
    });
}

void CustomImport::receive_zdy()
{
    guard(m_window.widget(), "", [this] {
        m_dialog->close();
        m_list_import.organize();
    });
}

} // namespace velmo
