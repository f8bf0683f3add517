#include "einvoice/delivery_settings.h"

#include "core/database.h"
#include "core/error.h"
#include "core/numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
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

struct Column
{
    const char* name;
    Value value;
    bool is_kept = false;
};

/// Writes row 1, where a row that is there keeps its values of the kept columns.
void write_first_row(const char* table, const std::vector<Column>& columns)
{
    if (std::ranges::all_of(columns, &Column::is_kept))
        return; // nothing known to write, and no need to wait for a lock
    QStringList names;
    QStringList updates;
    Values values;
    for (const Column& column : columns) {
        names << column.name;
        if (!column.is_kept)
            updates << QString("%1 = excluded.%1").arg(column.name);
        values.push_back(column.value);
    }
    Database().execute(
        QString("INSERT INTO %1(id, %2) VALUES(1, %3) ON CONFLICT(id) DO UPDATE SET %4")
            .arg(table, names.join(", "), placeholders(int(values.size())), updates.join(", ")),
        values);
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
    write_first_row("invoice_config", {{"username", account.username, kept.username},
                                       {"password", cipher.seal(account.password), kept.password}});
}

void save_mailbox(const Mailbox& mailbox, const EncryptData& cipher, KeptFields kept)
{
    if (!mailbox.sender.isEmpty() && !mailbox.sender.contains('@'))
        throw Refusal("请填写有效的邮箱。");
    const QString port = checked_port(mailbox.smtp_port);
    write_first_row("email_config", {{"sender", mailbox.sender, kept.sender},
                                     {"smtp_server", mailbox.smtp_server, kept.smtp_server},
                                     {"smtp_port", port, kept.smtp_port},
                                     {"client_password", cipher.seal(mailbox.client_password),
                                      kept.client_password},
                                     {"subject", mailbox.subject, kept.subject},
                                     {"message_body", mailbox.message_body, kept.message_body}});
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
