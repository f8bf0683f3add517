#pragma once

#include "einvoice/mail_sender.h"
#include "support/servers.h"

#include <QStringList>

class Ui_MainWindow;

namespace velmo {

/// A request as the issuing program keeps it, and that program's answer. Tests edit the two texts.
struct SampleInvoice
{
    /// Invoice `number` of a run: serial number 210803120000000000n, invoice number 0000000n.
    SampleInvoice(int number, const QString& buyer);

    /// Replaces the first element of that name in `xml` with `replacement`.
    static QString edited(QString xml, const QString& name, const QString& replacement);

    /// Writes both files where the issuing program leaves them, and the invoice's row.
    void issue(const QString& email = "") const;

    QString serial;
    QString buyer_name;
    QString request;
    QString response;
    QString request_path;
    QString result_path;
};

QString response_xml(const QString& serial, int number);

/// Takes each request from the import folder, as an issuing program does, and answers it.
void issue_imported_requests();

/// Writes GBK, creating the file's folder.
void write_text(const QString& path, const QString& text);

QStringList names_in(const QString& folder);

/// The lines of a log, without their times.
QStringList logged(const QString& path);

/// The rows of a query, each as "value|value".
QStringList selected(const QString& sql);

/// The PDF service's reply that holds `pdf`.
HttpServer::Reply pdf_reply(const QByteArray& pdf);

/// The real SMTP call, but to the port of `server`: tests cannot listen on the standard ones.
SmtpCall smtp_call_to(const SmtpServer& server);

Mailer mailer_for(const SmtpServer& server, const Certificate& certificate);

/// Fills the e-invoice settings tab with a PDF account and the mailbox of SmtpServer on 465.
void enter_accounts(Ui_MainWindow& form, const QString& pdf_password);

} // namespace velmo
