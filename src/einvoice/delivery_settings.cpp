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

/// The stored password in the clear, or empty with the reason.
void decipher(const EncryptData& cipher, QString& password, std::optional<QString>& failure)
{
    try {
        password = cipher.unseal(password);
    } catch (const Error& error) {
        password.clear();
        failure = error.text();
    }
}

} // namespace

Loaded<PdfAccount> load_pdf_account(const EncryptData& cipher)
{
    Database database;
    const Statement row = first_row(database, "invoice_config", "username, password", {"", ""});
    Loaded<PdfAccount> account{.stored = {row.text(0), row.text(1)}};
    decipher(cipher, account.stored.password, account.cipher_failure);
    return account;
}

Loaded<Mailbox> load_mailbox(const EncryptData& cipher)
{
    Database database;
    const Statement row =
        first_row(database, "email_config",
                  "sender, smtp_server, smtp_port, client_password, subject, message_body",
                  {"", "", "", "", "电子发票", "电子发票，详见附件。"});
    Loaded<Mailbox> mailbox{
        .stored = {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)}};
    decipher(cipher, mailbox.stored.client_password, mailbox.cipher_failure);
    return mailbox;
}

void save_pdf_account(const PdfAccount& account, const EncryptData& cipher, KeptFields kept)
{
    Database().execute("INSERT INTO invoice_config(id, username, password) VALUES(1, ?, ?) "
                       "ON CONFLICT(id) DO UPDATE SET "
                       "username = iif(?, username, excluded.username), "
                       "password = iif(?, password, excluded.password)",
                       {account.username, cipher.seal(account.password), qint64(kept.username),
                        qint64(kept.password)});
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
