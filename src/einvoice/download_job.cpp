#include "einvoice/download_job.h"

#include "core/database.h"
#include "core/disk_names.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/text.h"
#include "einvoice/invoice_files.h"
#include "einvoice/mail_jobs.h"
#include "einvoice/request_checks.h"

#include <QDir>

namespace velmo {

namespace {

/// Spaces the calls to the PDF service where no mail does.
constexpr std::chrono::milliseconds pause_without_mail{800};

/// One pass over the results that are there at its start.
class ResultWalk
{
public:
    ResultWalk(const DownloadJob& job, const Reporter& report)
        : m_job(job)
        , m_report(report)
    {
    }

    void run()
    {
        try {
            std::vector<PassedBy> passed_by;
            m_requests = list_requests(paths::backups, {}, &passed_by);
            const QStringList results = list_results(paths::results, {}, &passed_by);
            for (const PassedBy& file : passed_by)
                name_once(file);
            for (const QString& result : results) {
                try {
                    collect(result);
                } catch (const FileGone& gone) { // the invoice waits for its files
                    name_once(gone.passed_by()); // a second result may lead to it too
                }
                if (is_job_abandoned())
                    return;
            }
        } catch (const PdfRefusal& refusal) {
            log(refusal.text());
            m_report({ReportCode::Stopped, refusal.text()});
        }
    }

private:
    struct FilePair
    {
        QString result;
        QString request;
    };

    void collect(const QString& result);
    void deliver(const FilePair& files, const IssuedInvoice& issued, const InvoiceRequest& request);
    void skip(const FilePair& files, Objection objection) const;
    void file_away(const QString& result, const std::optional<QString>& request);
    void mail_if_due(InvoiceRecord invoice);

    static void log(const QString& text) { add_log(text, paths::download_log); }
    void show(const QString& text) const { m_report({ReportCode::Notice, text}); }
    void show_and_log(const QString& text) const
    {
        show(text);
        log(text);
    }
    void name_once(const PassedBy& file)
    {
        if (m_passed_by.add(file))
            show_and_log(file.text());
    }

    const DownloadJob& m_job;
    const Reporter& m_report;
    Database m_database;
    QStringList m_requests;
    PassedBySoFar m_passed_by;
};

void ResultWalk::collect(const QString& result)
{
    show("读取结果文件：" + shown_path(result) + "。");
    const auto issued = parse_res_file(result);
    if (!issued && !QFileInfo::exists(result))
        throw FileGone(result, shown_path(result));
    if (!issued) {
        show_and_log("解析结果文件错误，或开具失败。" + shown_path(result));
        show("移动开具失败的结果文件和备份文件。");
        file_away(result, find_failed_request(m_requests, result));
        return;
    }

    m_database.execute(
        "UPDATE invoice SET invoice_code = ?, invoice_number = ?, open_date = ? WHERE fpqqlsh = ?",
        {issued->invoice_code, issued->invoice_number, issued->open_date, issued->fpqqlsh});

    const auto request_path = find_request(m_requests, issued->fpqqlsh);
    if (!request_path) {
        show_and_log("未找到发票xml。发票请求流水号为：" + abridged(issued->fpqqlsh));
        return;
    }

    const FilePair files{.result = result, .request = *request_path};
    const auto request = parse_invoice_xml_file(files.request);
    if (!request && !QFileInfo::exists(files.request))
        throw FileGone(files.request, shown_path(files.request));
    if (!request)
        skip(files, Objection::Incomplete);
    else if (const auto objection = check_request(*request, *issued))
        skip(files, *objection);
    else
        deliver(files, *issued, *request);
}

void ResultWalk::deliver(const FilePair& files, const IssuedInvoice& issued,
                         const InvoiceRequest& request)
{
    const auto rows =
        m_database.rows("SELECT hash FROM invoice WHERE fpqqlsh = ? LIMIT 1", {issued.fpqqlsh});
    if (rows.empty()) {
        show_and_log("未找到xml_hash:" + shown_path(files.result));
        return;
    }
    const Value& hash = rows.front().front();
    const QByteArray pdf =
        fetch_pdf(m_job.pdf_service, issued, request, is_null(hash) ? XmlValue() : to_text(hash));

    const RequestHead& head = request.invoice_head_list;
    const InvoiceRecord invoice{.fpqqlsh = issued.fpqqlsh,
                                .invoice_code = issued.invoice_code,
                                .invoice_number = issued.invoice_number,
                                .buyer_name = head[HeadValue::GMF_MC].value_or("")};
    write_bytes(invoice.pdf_path(), pdf);
    show("保存pdf成功。");

    const QStringList name_parts{invoice.buyer_name, head[HeadValue::JSHJ].value_or(""),
                                 issued.open_date, issued.invoice_number};
    write_bytes(
        QDir(paths::renamed_pdfs).filePath(get_legal_filename(name_parts.join('-') + ".pdf")), pdf);
    show("pdf改名");
    file_away(files.result, files.request);
    mail_if_due(invoice);
}

void ResultWalk::skip(const FilePair& files, Objection objection) const
{
    const QString result = shown_path(files.result);
    const QString request = shown_path(files.request);
    switch (objection) {
    case Objection::OtherSerialNumber:
        return log("发票请求流水号不同，跳过。" + result);
    case Objection::RedInvoice:
        return show_and_log("仅支持蓝字发票，跳过。" + result);
    case Objection::NoRealSeller:
        return show_and_log("无效的销方名称和税号，跳过。" + result);
    case Objection::WrongTotal:
        return log("金额核对错误:" + result);
    case Objection::OtherRemark:
        return log("备注检查错误，请检查:" + result);
    case Objection::Deduction:
        return show_and_log("不支持扣除额。" + result);
    case Objection::Incomplete:
        return show_and_log("读取发票xml错误：" + request);
    }
}

void ResultWalk::file_away(const QString& result, const std::optional<QString>& request)
{
    move_to_history(result, request);
    if (request)
        m_requests.removeOne(*request); // a second result may name it too
}

void ResultWalk::mail_if_due(InvoiceRecord invoice)
{
    show("准备发送邮件");
    invoice.email = to_text(m_database.value(
        "SELECT email FROM invoice WHERE fpqqlsh = ? AND email_send_result != 1 AND email != ''",
        {invoice.fpqqlsh}));
    if (invoice.email.isEmpty())
        m_job.sleep(pause_without_mail);
    else
        mail_invoice_once(m_job.mailer, invoice, m_database, m_report);
}

} // namespace

WorkerReport auto_invoice(const DownloadJob& job, const Reporter& report)
{
    return guarded_job("auto_invoice error:traceback:\n", [&] {
        ensure_delivery_folders();
        ResultWalk(job, report).run();
        return WorkerReport{ReportCode::Stopped, "下载最近pdf和发送邮件已完成。"};
    });
}

} // namespace velmo
