#include "einvoice/mail_jobs.h"

#include "core/error.h"
#include "core/files.h"

#include <QFileInfo>

namespace velmo {

namespace {

void tell(const QString& text, const Reporter& report)
{
    report({ReportCode::Notice, text});
    add_log(text, paths::mail_log);
}

QString mail_line(const InvoiceRecord& invoice, const QString& outcome)
{
    return QString("收件人:%1,附件:%2。%3").arg(invoice.email, invoice.pdf_name(), outcome);
}

QString mail_line(const InvoiceRecord& invoice, MailOutcome outcome)
{
    if (outcome == MailOutcome::Unknown)
        return mail_line(invoice, unconfirmed_tip);
    return mail_line(invoice, outcome == MailOutcome::Sent ? "发送成功。" : "发送失败。");
}

Value stored_tip(Database& database, const InvoiceRecord& invoice)
{
    return database.value("SELECT email_send_tip FROM invoice WHERE fpqqlsh = ?",
                          {invoice.fpqqlsh});
}

void store_tip(Database& database, const InvoiceRecord& invoice, const Value& tip)
{
    database.execute("UPDATE invoice SET email_send_tip = ? WHERE fpqqlsh = ?",
                     {tip, invoice.fpqqlsh});
}

/// No mail leaves unless its row has been marked first. The mark stays where the outcome never
/// became known, or could not be stored.
MailResult mark_and_send(const Mailer& mailer, const InvoiceRecord& invoice, Database& database)
{
    const Value earlier_tip = stored_tip(database, invoice);
    store_tip(database, invoice, unconfirmed_tip);
    try {
        return send_email(mailer, invoice.email, invoice.pdf_path());
    } catch (const Error&) { // nothing has been sent
        store_tip(database, invoice, earlier_tip);
        throw;
    }
}

void mail_invoice(const Mailer& mailer, const InvoiceRecord& invoice, Database& database,
                  const Reporter& report)
{
    if (!QFileInfo::exists(invoice.pdf_path())) {
        tell("发票pdf文件不存在" + invoice.pdf_path(), report);
        return;
    }

    const MailResult result = mark_and_send(mailer, invoice, database);
    const QString line = mail_line(invoice, result.outcome);
    try { // the row before the log, which may fail too
        database.execute(
            "UPDATE invoice SET email_send_result = ?, email_send_tip = ? WHERE fpqqlsh = ?",
            {qint64(result.is_sent()), result.tip, invoice.fpqqlsh});
    } catch (const Error& error) {
        tell(line, report);
        throw Refusal(line + "\n【操作中断】发送结果未能保存：" + shown_text(error));
    }
    tell(line, report);
}

void mail_all(const MailJob& job, decltype(mail_invoice) mail, const Reporter& report)
{
    ensure_folder(paths::logs);
    Database database;
    for (const InvoiceRecord& invoice : job.invoice_list) {
        mail(job.mailer, invoice, database, report);
        if (is_job_abandoned())
            return;
    }
}

} // namespace

WorkerReport send_invoice_email(const MailJob& job, const Reporter& report)
{
    return guarded_job("send_invoice_email error:traceback:\n", [&] {
        report({ReportCode::Notice, "开始发送邮件"});
        mail_all(job, mail_invoice, report);
        return WorkerReport{ReportCode::Stopped, "发送单个邮件已完成。"};
    });
}

WorkerReport auto_send_invoice_email(const MailJob& job, const Reporter& report)
{
    return guarded_job("auto_send_invoice_email error:traceback:\n", [&] {
        report({ReportCode::Notice, "准备发送邮件"});
        mail_all(job, mail_invoice_once, report);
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

void mail_invoice_once(const Mailer& mailer, const InvoiceRecord& invoice, Database& database,
                       const Reporter& report)
{
    if (to_text(stored_tip(database, invoice)) == unconfirmed_tip)
        tell(mail_line(invoice, MailOutcome::Unknown), report);
    else
        mail_invoice(mailer, invoice, database, report);
}

} // namespace velmo
