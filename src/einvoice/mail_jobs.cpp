#include "einvoice/mail_jobs.h"

#include "core/files.h"

#include <QFileInfo>

namespace velmo {

namespace {

void mail_all(const MailJob& job, const Reporter& report)
{
    ensure_folder(paths::logs);
    Database database;
    for (const InvoiceRecord& invoice : job.invoice_list)
        mail_invoice(job.mailer, invoice, database, report);
}

} // namespace

WorkerReport send_invoice_email(const MailJob& job, const Reporter& report)
{
    return guarded_job("send_invoice_email error:traceback:\n", [&] {
        report({ReportCode::Notice, "开始发送邮件"});
        mail_all(job, report);
        return WorkerReport{ReportCode::Stopped, "发送单个邮件已完成。"};
    });
}

WorkerReport auto_send_invoice_email(const MailJob& job, const Reporter& report)
{
    return guarded_job("auto_send_invoice_email error:traceback:\n", [&] {
        report({ReportCode::Notice, "准备发送邮件"});
        mail_all(job, report);
        return WorkerReport{ReportCode::Stopped, "发送剩余邮件已完成。"};
    });
}

std::vector<InvoiceRecord> unsent_invoices()
{
    Database database;
    Statement query = database.prepare(
        "SELECT fpqqlsh, invoice_code, invoice_number, buyer_name, email FROM invoice "
        "WHERE invoice_code != '' AND invoice_number != '' AND email_send_result != 1 "
        "AND email != '' ORDER BY id");
    std::vector<InvoiceRecord> invoices;
    while (query.next())
        invoices.push_back(
            {query.text(0), query.text(1), query.text(2), query.text(3), query.text(4)});
    return invoices;
}

void mail_invoice(const Mailer& mailer, const InvoiceRecord& invoice, Database& database,
                  const Reporter& report)
{
    const auto tell = [&](const QString& tip) {
        report({ReportCode::Notice, tip});
        add_log(tip, paths::mail_log);
    };

    const QString pdf = invoice.pdf_path();
    if (!QFileInfo::exists(pdf)) {
        tell("发票pdf文件不存在" + pdf);
        return;
    }

    // The row comes first: it alone keeps a later run from mailing the invoice again.
    const MailResult result = send_email(mailer, invoice.email, pdf);
    database.execute(
        "UPDATE invoice SET email_send_result = ?, email_send_tip = ? WHERE fpqqlsh = ?",
        {qint64(result.is_sent), result.tip, invoice.fpqqlsh});
    tell(QString("收件人:%1,附件:%2。%3。")
             .arg(invoice.email, invoice.pdf_name(), result.is_sent ? "发送成功" : "发送失败"));
}

} // namespace velmo
