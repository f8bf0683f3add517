#include "einvoice/delivery_settings.h"

#include "core/database.h"
#include "core/error.h"
#include "core/numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace velmo {

namespace {

constexpr std::array mail_providers{
    MailProvider{"@qq.com", "smtp.qq.com", "465"},
    MailProvider{"@163.com", "smtp.163.com", "465"},
};

/// The port as it is stored: in plain digits, or empty.
QString checked_port(const QString& typed)
{
    static const QRegularExpression digits(R"(\A\d+\z)",
                                           QRegularExpression::UseUnicodePropertiesOption);
    if (typed.isEmpty())
        return "";
    if (!digits.match(typed).hasMatch())
        throw Refusal("smtp端口号请填写数字");

    const QStringList permitted{"25", "465", "587", "2525"};
    const QString port = QString::number(parse_integer(typed).value_or(0));
    if (!permitted.contains(port))
        throw Refusal("请填写有效的端口号：" + permitted.join(','));
    return port;
}

/// The query of row 1, standing on that row.
Statement first_row(Database& database, const QString& table, const QString& columns,
                    const Values& defaults)
{
    if (database.count(QString("SELECT COUNT(*) FROM %1 WHERE id = 1").arg(table)) == 0) {
        database.execute(QString("INSERT INTO %1(id, %2) VALUES(1, %3)")
                             .arg(table, columns, placeholders(int(defaults.size()))),
                         defaults);
    }
    Statement query =
        database.prepare(QString("SELECT %1 FROM %2 WHERE id = 1").arg(columns, table));
    query.next();
    return query;
}

PdfAccount stored_account(Database& database)
{
    const Statement row = first_row(database, "invoice_config", "username, password", {"", ""});
    return {row.text(0), row.text(1)};
}

Mailbox stored_mailbox(Database& database)
{
    const Statement row =
        first_row(database, "email_config",
                  "sender, smtp_server, smtp_port, client_password, subject, message_body",
                  {"", "", "", "", "电子发票", "电子发票，详见附件。"});
    return {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
}

} // namespace

DeliverySettings load_delivery_settings(const EncryptData& cipher)
{
    Database database;
    DeliverySettings settings{stored_account(database), stored_mailbox(database)};
    for (QString* password : {&settings.account.password, &settings.mailbox.client_password}) {
        try {
            *password = cipher.unseal(*password);
        } catch (const Error& failure) {
            password->clear();
            settings.cipher_failure = failure.text();
        }
    }
    return settings;
}

void save_pdf_account(const PdfAccount& account, const EncryptData& cipher)
{
    Database().execute("REPLACE INTO invoice_config(id, username, password) VALUES(1, ?, ?)",
                       {account.username, cipher.seal(account.password)});
}

void save_mailbox(const Mailbox& mailbox, const EncryptData& cipher)
{
    if (!mailbox.sender.isEmpty() && !mailbox.sender.contains('@'))
        throw Refusal("请填写有效的邮箱。");
    const QString port = checked_port(mailbox.smtp_port);
    Database().execute("REPLACE INTO email_config(id, sender, smtp_server, smtp_port, "
                       "client_password, subject, message_body) VALUES(1, ?, ?, ?, ?, ?, ?)",
                       {mailbox.sender, mailbox.smtp_server, port,
                        cipher.seal(mailbox.client_password), mailbox.subject,
                        mailbox.message_body});
}

std::optional<MailProvider> find_mail_provider(const QString& sender)
{
    for (const MailProvider& provider : mail_providers) {
        if (sender.contains(provider.marker))
            return provider;
    }
    return std::nullopt;
}

} // namespace velmo
