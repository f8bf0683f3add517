#include "net/mime.h"
#include "net/smtp.h"
#include "support/servers.h"
#include "support/testing.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::EndsWith;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::StartsWith;
using Fault = SmtpServer::Fault;

struct Smtp : testing::TestWithParam<TlsMode>
{
    Certificate certificate;
    SmtpServer server{certificate, GetParam() == TlsMode::Implicit ? SmtpServer::Tls::Implicit
                                                                   : SmtpServer::Tls::StartTls};
    MailMessage message{.from = SmtpServer::username, .to = "buyer@example.com", .subject = "Hi"};
    SmtpRequest request{.host = "127.0.0.1",
                        .port = server.port(),
                        .tls = GetParam(),
                        .ca_file = certificate.ca_file(),
                        .sender = message.from,
                        .password = SmtpServer::password,
                        .recipient = message.to,
                        .message = to_mime(message)};

    SmtpServer::Mail delivered()
    {
        request.message = to_mime(message);
        EXPECT_EQ(smtp_call(request), SmtpOutcome::Accepted);
        const auto mails = server.mails();
        return mails.at(mails.size() - 1);
    }
};

INSTANTIATE_TEST_SUITE_P(Tls, Smtp, testing::Values(TlsMode::Implicit, TlsMode::StartTls));

TEST_P(Smtp, MailArrivesAsWritten)
{
    QByteArray content;
    for (int i = 0; i < 300'000; ++i)
        content += char(i * 7);
    message.subject = "您的电子发票😀 " + QString("已开具，").repeated(20) + "x";
    message.text = "您好：\n.\n请查收。";
    message.attachment = {"044_123_某某 (中国) 100%公司.pdf", content};

    const auto mail = delivered();

    EXPECT_EQ(mail.sender, "seller@example.com");
    EXPECT_EQ(mail.recipients, QStringList{"buyer@example.com"});
    EXPECT_EQ(mail.subject, message.subject);
    EXPECT_EQ(mail.text, message.text);
    EXPECT_EQ(mail.attachment_name, "044_123_某某 (中国) 100%公司.pdf");
    EXPECT_TRUE(mail.attachment == content);
    EXPECT_THAT(mail.raw, HasText("\r\nFrom:   <seller@example.com>\r\nTo:   <buyer@example.com>"));
    EXPECT_THAT(mail.raw, HasText("filename*=utf-8''044_123_%E6%9F%90"));
    EXPECT_TRUE(std::ranges::all_of(mail.raw, [](uchar byte) { return byte < 0x80; }));
}

TEST_P(Smtp, NoTextBreaksAHeader)
{
    EXPECT_THAT(delivered().raw, HasText("Subject: =?utf-8?b?SGk=?=\r\n"));

    message.subject = "a\r\nBcc: thief@example.com";
    for (const char* name : {R"(a"; x="\.pdf)", "a\r\nContent-Type: text/html\r\n\r\n.pdf"}) {
        message.attachment = {name, "%PDF"};
        const auto mail = delivered();
        EXPECT_EQ(mail.header_names.join(' '),
                  "Date Message-ID Content-Type MIME-Version From To Subject");
        EXPECT_EQ(mail.attachment_name, name);
        EXPECT_EQ(mail.attachment, "%PDF");
    }

    message.from = request.sender = "a@example.com>\r\nRCPT TO:<thief@example.com";
    EXPECT_THROW(to_mime(message), Error);
    EXPECT_THROW(smtp_call(request), Error);
}

TEST_P(Smtp, EveryMailIsDatedAndNamed)
{
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    message.date = QDateTime(QDate(2026, 3, 9), QTime(7, 5, 3), Qt::OffsetFromUTC, 8 * 3600);
    const auto first = delivered();
    const auto again = delivered();
    message.date = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, -34'200);
    message.from = "Seller.1@Mail.Example.com";
    const auto other = delivered();
    QLocale::setDefault(locale);

    EXPECT_EQ(first.date, "2026-03-09T07:05:03+08:00");
    EXPECT_EQ(again.date, first.date);
    EXPECT_EQ(other.date, "2026-12-31T23:59:59-09:30");
    for (const auto& mail : {first, again, other}) {
        EXPECT_THAT(mail.raw.toStdString(),
                    StartsWith(("Date: " + mail.date_as_python_writes_it + "\r\nMessage-ID: "
                                + mail.message_id + "\r\nContent-Type: multipart/mixed;")
                                   .toStdString()));
        EXPECT_THAT(mail.message_id_defects, IsEmpty());
    }
    EXPECT_THAT(first.message_id.toStdString(), MatchesRegex("<[0-9a-f]{32}@example\\.com>"));
    EXPECT_THAT(again.message_id.toStdString(), MatchesRegex("<[0-9a-f]{32}@example\\.com>"));
    EXPECT_THAT(other.message_id.toStdString(), EndsWith("@Mail.Example.com>"));
    EXPECT_NE(first.message_id, again.message_id);
}

TEST_P(Smtp, OutcomeTellsHowFarTheDialogueGot)
{
    for (const auto& [fault, outcome] : {
             std::pair{Fault::BadGreeting, SmtpOutcome::LoginFailed},
             {Fault::NoAuth, SmtpOutcome::LoginFailed},
             {Fault::RefuseRecipient, SmtpOutcome::NotSent},
             {Fault::RefuseMessage, SmtpOutcome::NotSent},
             {Fault::DeferMessage, SmtpOutcome::NotSent},
             {Fault::HangUpAtData, SmtpOutcome::NotSent},
             {Fault::HangUpAfterMessage, SmtpOutcome::Unknown},
             {Fault::HangUpMidAnswer, SmtpOutcome::Unknown},
             {Fault::ForwardMessage, SmtpOutcome::Accepted},
             {Fault::GoOnAfterMessage, SmtpOutcome::Unknown},
             {Fault::Answer550x, SmtpOutcome::Unknown},
             {Fault::Answer5500, SmtpOutcome::Unknown},
             {Fault::Answer550Hyphen, SmtpOutcome::Unknown},
             {Fault::Answer250Hyphen, SmtpOutcome::Unknown},
             {Fault::HangUpAtQuit, SmtpOutcome::Accepted},
         }) {
        const std::size_t mails = server.mails().size();
        const bool is_message_taken =
            outcome == SmtpOutcome::Unknown || outcome == SmtpOutcome::Accepted;
        server.set_fault(fault);
        EXPECT_EQ(smtp_call(request), outcome) << int(fault);
        EXPECT_EQ(server.mails().size() - mails, is_message_taken ? 1 : 0);
    }

    server.set_fault(Fault::None);
    request.message.reset();
    EXPECT_EQ(smtp_call(request), SmtpOutcome::NotSent);
    request.password = "wrong";
    EXPECT_EQ(smtp_call(request), SmtpOutcome::LoginFailed);
    EXPECT_EQ(server.mails().size(), 9);
}

TEST_P(Smtp, SilentServerIsGivenUp)
{
    request.timeout = 3s;
    for (const auto& [fault, outcome] : {std::pair{Fault::SilentAtEhlo, SmtpOutcome::LoginFailed},
                                         {Fault::SilentAtRecipient, SmtpOutcome::NotSent},
                                         {Fault::SilentAfterMessage, SmtpOutcome::Unknown},
                                         {Fault::StrayLineAfterMessage, SmtpOutcome::Unknown},
                                         {Fault::LateAnswer, SmtpOutcome::Unknown},
                                         {Fault::SilentAtQuit, SmtpOutcome::Accepted}}) {
        server.set_fault(fault);
        EXPECT_EQ(smtp_call(request), outcome) << int(fault);
    }
}

TEST_P(Smtp, PasswordNeedsAVerifiedChannel)
{
    request.ca_file.clear();
    EXPECT_THAT(error_of([&] { smtp_call(request); }), HasText("certificate"));
    EXPECT_THAT(server.logins(), IsEmpty());

    const Certificate other_name("DNS:other.example");
    const SmtpServer impostor(other_name, GetParam() == TlsMode::Implicit
                                              ? SmtpServer::Tls::Implicit
                                              : SmtpServer::Tls::StartTls);
    request.port = impostor.port();
    request.ca_file = other_name.ca_file();
    EXPECT_THAT(error_of([&] { smtp_call(request); }), HasText("host name"));
    EXPECT_THAT(impostor.logins(), IsEmpty());

    const SmtpServer plain(certificate, SmtpServer::Tls::None);
    request.port = plain.port();
    if (GetParam() == TlsMode::Implicit)
        EXPECT_THROW(smtp_call(request), Error);
    else
        EXPECT_EQ(smtp_call(request), SmtpOutcome::LoginFailed);
    EXPECT_THAT(plain.logins(), IsEmpty());
}

TEST_P(Smtp, UnreachableServerIsAnError)
{
    server.stop();
    EXPECT_THROW(smtp_call(request), Error);
    request.host = "someone@127.0.0.1/path";
    EXPECT_THAT(error_of([&] { smtp_call(request); }), HasText("地址无效"));
}

} // namespace
} // namespace velmo
