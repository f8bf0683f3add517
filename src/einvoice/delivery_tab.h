#pragma once

#include "einvoice/mail_jobs.h"
#include "ui/window_context.h"

#include <QObject>

namespace velmo {

class InvoiceRecordsTab;
class InvoiceSettingsTab;

/// The commands of the tab "电票下载发送" that start a job, and the log of those jobs.
class InvoiceDeliveryTab : public QObject
{
public:
    InvoiceDeliveryTab(WindowContext& window, const InvoiceRecordsTab& records,
                       const InvoiceSettingsTab& settings);

private:
    void auto_invoice();
    void download_invoice();
    void send_invoice_email();
    void auto_send_invoice_email();

    /// Throws unless the mailbox is filled in and its port is a number.
    Mailer usable_mailer() const;
    void start(Job job);
    void show_invoice_log(const WorkerReport& report);
    void log_browser_insert(const QString& text);

    WindowContext& m_window;
    const InvoiceRecordsTab& m_records;
    const InvoiceSettingsTab& m_settings;
};

} // namespace velmo
