#pragma once

#include "einvoice/delivery_settings.h"
#include "ui/window_context.h"

#include <QObject>

namespace velmo {

/// The tab "电票设置". The commands work with what it shows, saved or not.
class InvoiceSettingsTab : public QObject
{
public:
    InvoiceSettingsTab(WindowContext& window, SmtpCall smtp);

    PdfAccount account() const;
    Mailer mailer() const;

    /// Saves when `page` is this tab, also after a load that failed: the save leaves out every
    /// field that the load did not show until the user edits it.
    void page_left(const QWidget* page);

private:
    enum class Saving { Done, Refused, Failed };

    void invoice_set_tab_init();
    void auto_set_email(const QString& address);
    Saving save_invoice_set();
    void send_test_email();

    WindowContext& m_window;
    Ui_MainWindow& m_form;
    const EncryptData m_cipher;
    const SmtpCall m_smtp;
    /// A field that the load did not show stays stored until the user edits it.
    KeptFields m_kept = KeptFields::all();
};

} // namespace velmo
