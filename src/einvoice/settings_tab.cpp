#include "einvoice/settings_tab.h"

#include "core/error.h"
#include "core/text.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace velmo {

InvoiceSettingsTab::InvoiceSettingsTab(WindowContext& window, SmtpCall smtp)
    : m_window(window)
    , m_form(window.form())
    , m_cipher(window.ini().cipher_key)
    , m_smtp(std::move(smtp))
{
    const bool is_loaded = guard(window.widget(), "", [this] { invoice_set_tab_init(); });

    // Only now, so that the stored server is shown as it is; and not over a mailbox half loaded.
    if (is_loaded) {
        connect(m_form.lineEdit_9, &QLineEdit::textChanged, this,
                &InvoiceSettingsTab::auto_set_email);
    }
    for (const auto& [edit, field] : {std::pair{m_form.lineEdit_13, &KeptFields::username},
                                      {m_form.lineEdit_11, &KeptFields::password},
                                      {m_form.lineEdit_9, &KeptFields::sender},
                                      {m_form.lineEdit_4, &KeptFields::smtp_server},
                                      {m_form.lineEdit_5, &KeptFields::smtp_port},
                                      {m_form.lineEdit_6, &KeptFields::client_password},
                                      {m_form.lineEdit_7, &KeptFields::subject}}) {
        // A copy, since Clang before 16 cannot capture a structured binding itself.
        connect(edit, &QLineEdit::textChanged, this,
                [this, field = field] { m_kept.*field = false; });
    }
    connect(m_form.plainTextEdit, &QPlainTextEdit::textChanged, this,
            [this] { m_kept.message_body = false; });
    connect(m_form.pushButton_39, &QPushButton::clicked, this,
            &InvoiceSettingsTab::save_invoice_set);
    connect(m_form.pushButton_38, &QPushButton::clicked, this,
            [this] { guard(m_window.widget(), [this] { send_test_email(); }); });
}

PdfAccount InvoiceSettingsTab::account() const
{
    return {.username = strip(m_form.lineEdit_13->text()),
            .password = strip(m_form.lineEdit_11->text())};
}

Mailer InvoiceSettingsTab::mailer() const
{
    return {.mailbox = {.sender = m_form.lineEdit_9->text(),
                        .smtp_server = m_form.lineEdit_4->text(),
                        .smtp_port = m_form.lineEdit_5->text(),
                        .client_password = m_form.lineEdit_6->text(),
                        .subject = m_form.lineEdit_7->text(),
                        .message_body = m_form.plainTextEdit->toPlainText()},
            .ca_file = m_window.ini().ca_file,
            .smtp = m_smtp};
}

void InvoiceSettingsTab::page_left(const QWidget* page)
{
    if (page == m_form.invoice_set_tab)
        save_invoice_set();
}

void InvoiceSettingsTab::invoice_set_tab_init()
{
    const Loaded<PdfAccount> account = load_pdf_account(m_cipher);
    m_form.lineEdit_13->setText(account.stored.username);
    m_form.lineEdit_11->setText(account.stored.password);
    m_kept.username = false;
    m_kept.password = account.cipher_failure.has_value();

    const Loaded<Mailbox> mailbox = load_mailbox(m_cipher);
    m_form.lineEdit_9->setText(mailbox.stored.sender);
    m_form.lineEdit_4->setText(mailbox.stored.smtp_server);
    m_form.lineEdit_5->setText(mailbox.stored.smtp_port);
    m_form.lineEdit_6->setText(mailbox.stored.client_password);
    m_form.lineEdit_7->setText(mailbox.stored.subject);
    m_form.plainTextEdit->setPlainText(mailbox.stored.message_body);
    m_kept.sender = m_kept.smtp_server = m_kept.smtp_port = false;
    m_kept.client_password = mailbox.cipher_failure.has_value();
    m_kept.subject = m_kept.message_body = false;
    for (const std::optional<QString>& failure : {account.cipher_failure, mailbox.cipher_failure}) {
        if (failure)
            throw Error(*failure);
    }
}

void InvoiceSettingsTab::auto_set_email(const QString& address)
{
    if (const auto provider = find_mail_provider(address)) {
        m_form.lineEdit_4->setText(provider->smtp_server);
        m_form.lineEdit_5->setText(provider->smtp_port);
    }
}

InvoiceSettingsTab::Saving InvoiceSettingsTab::save_invoice_set()
{
    Saving outcome = Saving::Failed;
    guard(m_window.widget(), "", [&] {
        try {
            save_pdf_account(account(), m_cipher, m_kept); // also when the mailbox is refused
            save_mailbox(mailer().mailbox, m_cipher, m_kept);
        } catch (const Refusal&) {
            outcome = Saving::Refused;
            throw;
        }
        outcome = Saving::Done;
    });
    return outcome;
}

void InvoiceSettingsTab::send_test_email()
{
    if (save_invoice_set() == Saving::Refused)
        return;
    Mailer test = mailer();
    if (!test.mailbox.is_complete())
        throw Refusal("请把邮件参数填写完整。");

    test.mailbox.message_body += "测试邮件无附件。";
    msgbox(m_window.widget(), send_email(test, test.mailbox.sender).is_sent()
                                  ? "发件箱测试成功。"
                                  : "【注意】发件箱自测失败。请检查设置 发件箱配置。");
}

} // namespace velmo
