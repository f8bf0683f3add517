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

    /// Saves when `page` is this tab, once a load or a save of the page has worked: until then,
    /// every change of page would meet the same failure again.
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
    bool m_saves_on_leaving = false;
    /// A field that the load did not show stays stored until the user edits it.
    KeptFields m_kept = KeptFields::all();
};

} // namespace velmo
