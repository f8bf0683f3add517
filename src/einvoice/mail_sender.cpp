#include "einvoice/mail_sender.h"

#include "core/error.h"
#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"
#include "net/mime.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velmo {

namespace {

constexpr auto login_tip = "邮件服务器登录错误。请检查网络或服务器和账号配置是否正确。";

bool is_address(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(address_pattern));
    return pattern.match(text).hasMatch();
}

bool is_ascii(const QString& text)
{
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
}

std::optional<TlsMode> tls_mode_of(qint64 port)
{
    if (port == 465)
        return TlsMode::Implicit;
    if (port == 25 || port == 587)
        return TlsMode::StartTls;
    return std::nullopt;
}

QString port_tip(const QString& typed)
{
    const auto port = parse_integer(typed);
    return "端口号错误，允许的端口号：25,465,587。"
           + (port ? "int.文本：" + QString::number(*port) : "text.文本：" + typed);
}

MailResult submit(const Mailer& mailer, SmtpRequest request, const QString& attachment)
{
    // A missing file is reported only once the login has passed.
    if (attachment.isEmpty() || QFileInfo::exists(attachment)) {
        MailMessage message{.from = request.sender,
                            .to = request.recipient,
                            .subject = mailer.mailbox.subject,
                            .text = mailer.mailbox.message_body};
        if (!attachment.isEmpty())
            message.attachment = {QFileInfo(attachment).fileName(), read_bytes(attachment)};
        request.message = to_mime(message);
    }

    const SmtpOutcome outcome = mailer.smtp(request);
    if (outcome == SmtpOutcome::Accepted)
        return {.outcome = MailOutcome::Sent, .tip = "邮件发送成功"};
    if (outcome == SmtpOutcome::Unknown)
        return {.outcome = MailOutcome::Unknown, .tip = unconfirmed_tip};
    if (outcome == SmtpOutcome::LoginFailed)
        return {.tip = login_tip};
    return {.tip = request.message ? "邮件发送失败" : "附件文件不存在：" + attachment};
}

} // namespace

bool Mailbox::is_complete() const
{
    return !QStringList{sender, smtp_server, smtp_port, client_password, subject, message_body}
                .contains("");
}

MailResult send_email(const Mailer& mailer, const QString& to_addr, const QString& attachment)
{
    const Mailbox& mailbox = mailer.mailbox;
    const QString recipient = strip(to_addr).replace(u'＠', u'@');
    if (!is_address(recipient))
        return {.tip = "收件箱地址不正确，仅支持字母数字-_的邮箱。不支持汉字和/符号"};

    const qint64 port = parse_integer(mailbox.smtp_port).value_or(0);
    const auto tls = tls_mode_of(port);
    if (!tls)
        return {.tip = port_tip(mailbox.smtp_port)};

    const SmtpRequest request{.host = strip(mailbox.smtp_server),
                              .port = int(port),
                              .tls = *tls,
                              .ca_file = mailer.ca_file,
                              .sender = strip(mailbox.sender),
                              .password = strip(mailbox.client_password),
                              .recipient = recipient};
    if (request.host.isEmpty() || !fits_angle_brackets(request.sender))
        return {.tip = login_tip};
    if (!is_ascii(request.sender) || !is_ascii(request.password))
        throw Error("发件箱和授权码只能包含ASCII字符。");
    return submit(mailer, request, attachment);
}

} // namespace velmo
