/*
 * Checks how typed mailbox settings and addresses become an SMTP request, and how the server's
 * behaviour becomes the tip shown to the operator. MailRules records requests without connecting;
 * the last test talks to a local mail server.
 */
#include "einvoice/mail_sender.h"
#include "einvoice/samples.h"
#include "support/testing.h"

namespace velmo {
namespace {

using testing::IsEmpty;

// Also given for a blank server or a malformed sender, where no login is attempted.
constexpr auto login_tip = "邮件服务器登录错误。请检查网络或服务器和账号配置是否正确。";

/// Shows what would go to the network.
struct MailRules : testing::Test
{
    std::vector<SmtpRequest> calls;
    // Padded with ordinary and full-width spaces on purpose; the request must carry the trimmed
    // values.
    Mailer mailer{.mailbox = {" me@example.com　", " smtp.example.com ", "465", " code ", "s", "b"},
                  .smtp = [this](const SmtpRequest& request) {
                      calls.push_back(request);
                      return SmtpOutcome::Accepted;
                  }};
};

TEST_F(MailRules, PortChoosesTheTlsMode)
{
    for (const auto& [typed, port, tls] : {std::tuple{"25", 25, TlsMode::StartTls},
                                           {"587", 587, TlsMode::StartTls},
                                           {" ４６５ ", 465, TlsMode::Implicit}}) {
        // Full-width digits count as digits, so " ４６５ " becomes port 465.
        mailer.mailbox.smtp_port = typed;
        ASSERT_TRUE(send_email(mailer, "　zhang.san＠example.com ").is_sent());
        EXPECT_EQ(calls.back().port, port);
        EXPECT_EQ(calls.back().tls, tls);
    }
    const SmtpRequest& call = calls.back();
    EXPECT_EQ((QStringList{call.host, call.sender, call.password, call.recipient}.join('|')),
              "smtp.example.com|me@example.com|code|zhang.san@example.com");
}

TEST_F(MailRules, RefusalsNeedNoConnection)
{
    // Several addresses in one text and embedded line breaks are refused too; a line break could
    // otherwise add a header.
    for (const char* address : {"张三@example.com", "a+b@example.com", "a@example", "",
                                "a@example.com;b@example.com", "a@example.com\nBcc: b"})
        EXPECT_THAT(send_email(mailer, address).tip, HasText("收件箱地址不正确")) << address;

    // Works on a copy, so each call spoils one setting only, while requests would still be
    // recorded in the fixture's calls.
    const auto tip_with = [&](QString Mailbox::*field, const char* text) {
        Mailer changed = mailer;
        changed.mailbox.*field = text;
        return send_email(changed, "a@example.com").tip;
    };
    // The tip distinguishes a number that is not allowed (int.) from text that is no number
    // (text.).
    EXPECT_EQ(tip_with(&Mailbox::smtp_port, "2525"),
              "端口号错误，允许的端口号：25,465,587。int.文本：2525");
    EXPECT_THAT(tip_with(&Mailbox::smtp_port, "abc"), HasText("。text.文本：abc"));
    EXPECT_EQ(tip_with(&Mailbox::smtp_server, " "), login_tip);
    EXPECT_EQ(tip_with(&Mailbox::sender, "a@example.com\r\nRSET"), login_tip);
    EXPECT_EQ(tip_with(&Mailbox::sender, "Me <a@example.com>"), login_tip);
    // A password outside ASCII raises an error instead of returning a tip.
    EXPECT_THROW(tip_with(&Mailbox::client_password, "授权码"), Error);
    EXPECT_THAT(calls, IsEmpty());
}

TEST(MailSender, TipsFollowTheDialogue)
{
    const Certificate certificate;
    SmtpServer server(certificate, SmtpServer::Tls::StartTls);
    Mailer mailer = mailer_for(server, certificate);
    // Port 587 makes the mailer ask for StartTls, which is the mode this server was started in.
    mailer.mailbox.smtp_port = "587";

    // The message is accepted before the connection drops at the farewell, so it still counts as
    // sent.
    server.set_fault(SmtpServer::Fault::HangUpAtQuit);
    EXPECT_EQ(send_email(mailer, "a@example.com"), (MailResult{MailOutcome::Sent, "邮件发送成功"}));
    server.set_fault(SmtpServer::Fault::RefuseRecipient);
    EXPECT_EQ(send_email(mailer, "a@example.com"),
              (MailResult{MailOutcome::NotSent, "邮件发送失败"}));
    server.set_fault(SmtpServer::Fault::None);
    EXPECT_EQ(send_email(mailer, "a@example.com", "无.pdf").tip, "附件文件不存在：无.pdf");
    mailer.mailbox.client_password = "wrong";
    // With a wrong password the login tip wins over the missing attachment, so the login comes
    // first.
    EXPECT_EQ(send_email(mailer, "a@example.com", "无.pdf").tip, login_tip);

    ASSERT_EQ(server.mails().size(), 1);
    EXPECT_EQ(server.mails()[0].attachment_name, "");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime date = QDateTime::fromString(server.mails()[0].date, Qt::ISODate);
    EXPECT_LT(std::abs(date.secsTo(now)), 60);
    // secsTo() compares moments and ignores the zone, so the offset needs its own check.
    EXPECT_EQ(date.offsetFromUtc(), now.offsetFromUtc());
}

} // namespace
} // namespace velmo
