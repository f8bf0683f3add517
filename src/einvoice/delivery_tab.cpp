#include "einvoice/delivery_tab.h"

#include "core/numbers.h"
#include "core/text.h"
#include "einvoice/download_job.h"
#include "einvoice/records_tab.h"
#include "einvoice/settings_tab.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"
#include "ui/log_view.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velmo {

namespace {

constexpr auto no_mailbox =
    "发件箱未配置。无法发送邮件。\n请进入“电票设置”，设置：发件箱和邮件内容。";

constexpr auto no_requests = "无最近开具的文件。\n"
                             "1.以前开的，请使用查询功能，选中某行，发送邮件。\n"
                             "2.使用批量导入开具，需要设置3个文件夹：\n"
                             "导入文件夹：导入文件\n"
                             "备份文件夹：备份文件\n"
                             "回写文件/结果文件：回写文件\n"
                             "等待批量导入开具完成后，再使用此功能。";

bool begins_with_address(const QString& text)
{
    static const QRegularExpression pattern(QString("\\A") + address_pattern);
    return pattern.match(text).hasMatch();
}

} // namespace

InvoiceDeliveryTab::InvoiceDeliveryTab(WindowContext& window, const InvoiceRecordsTab& records,
                                       const InvoiceSettingsTab& settings)
    : m_window(window)
    , m_records(records)
    , m_settings(settings)
{
    const auto on_click = [this](QPushButton* button, void (InvoiceDeliveryTab::*command)()) {
        connect(button, &QPushButton::clicked, this,
                [this, command] { guard(m_window.widget(), "", [&] { (this->*command)(); }); });
    };
    const Ui_MainWindow& form = window.form();
    on_click(form.pushButton_37, &InvoiceDeliveryTab::auto_invoice);
    on_click(form.pushButton_7, &InvoiceDeliveryTab::download_invoice);
    on_click(form.pushButton_18, &InvoiceDeliveryTab::send_invoice_email);
    on_click(form.pushButton_40, &InvoiceDeliveryTab::auto_send_invoice_email);
}

void InvoiceDeliveryTab::auto_invoice()
{
    const PdfAccount account = m_settings.account();
    if (account.username.isEmpty() || account.password.isEmpty())
        throw Refusal("电票接口账号未配置。请进入“电票设置”，设置：电票接口。");

    const IniSettings& ini = m_window.ini();
    const DownloadJob job{
        .pdf_service = {.address = ini.pdf_url,
                        .ca_file = ini.ca_file,
                        .invoice_username = account.username,
                        .invoice_password_hash = cal_md5(account.password + ini.password_salt)},
        .mailer = m_settings.mailer()};
    if (!job.mailer.mailbox.is_complete())
        msgbox(m_window.widget(), no_mailbox); // the PDFs can be fetched all the same

    ensure_delivery_folders();
    if (list_requests(paths::backups).isEmpty())
        throw Refusal(no_requests);
    start(std::bind_front(velmo::auto_invoice, job));
}

void InvoiceDeliveryTab::download_invoice()
{
    const InvoiceRecord invoice = m_records.selected_invoice();
    if (QFileInfo::exists(invoice.pdf_path()))
        throw Refusal("下载失败。\n原因：发票pdf文件已存在，不需要下载。\n" + invoice.pdf_path());
    if (!list_results(paths::results).isEmpty())
        throw Refusal("下载失败。\n原因：存在未下载的其他发票，\n请先执行“自动下载+发邮件”。");
    restore_from_history(invoice.fpqqlsh);
    auto_invoice();
}

void InvoiceDeliveryTab::send_invoice_email()
{
    const Mailer mailer = usable_mailer();
    InvoiceRecord invoice = m_records.selected_invoice();
    invoice.email =
        ask_text(m_window.widget(), "发送单个邮件", "发送此发票文件到电子邮箱：", invoice.email)
            .value_or("");
    if (invoice.email.isEmpty())
        return;
    if (!begins_with_address(invoice.email))
        throw Refusal("输入邮箱错误，请重新填写。");
    if (!QFileInfo::exists(invoice.pdf_path()))
        throw Refusal("发票pdf文件不存在" + invoice.pdf_path());
    start(std::bind_front(velmo::send_invoice_email, MailJob{mailer, {invoice}}));
}

void InvoiceDeliveryTab::auto_send_invoice_email()
{
    const MailJob job{.mailer = usable_mailer(), .invoice_list = unsent_invoices()};
    if (job.invoice_list.empty())
        throw Refusal("不存在已下载，未发送邮件的发票。");
    start(std::bind_front(velmo::auto_send_invoice_email, job));
}

Mailer InvoiceDeliveryTab::usable_mailer() const
{
    const Mailer mailer = m_settings.mailer();
    if (!mailer.mailbox.is_complete())
        throw Refusal(no_mailbox);
    if (!parse_integer(mailer.mailbox.smtp_port))
        throw Error("smtp端口号不是整数：" + mailer.mailbox.smtp_port);
    return mailer;
}

void InvoiceDeliveryTab::start(Job job)
{
    m_window.start_job(std::move(job),
                       std::bind_front(&InvoiceDeliveryTab::show_invoice_log, this));
}

void InvoiceDeliveryTab::show_invoice_log(const WorkerReport& report)
{
    if (report.code == ReportCode::Stopped)
        msgbox(m_window.widget(), report.text);
    else if (report.code == ReportCode::Notice)
        log_browser_insert(report.text + '\n');
}

void InvoiceDeliveryTab::log_browser_insert(const QString& text)
{
    append_to_log(*m_window.form().invoice_textBrowser, text);
}

} // namespace velmo
