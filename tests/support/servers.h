#pragma once

// Real servers on loopback, each a Python process on a free port. They answer while the test's own
// thread is blocked in a call, and record what they get before they answer.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace velmo {

/// A new self-signed certificate.
class Certificate
{
public:
    explicit Certificate(const QString& names = "IP:127.0.0.1,DNS:localhost");

    /// The file that a client must trust.
    QString ca_file() const { return m_folder.filePath("certificate.pem"); }
    QString key_file() const { return m_folder.filePath("key.pem"); }

private:
    QTemporaryDir m_folder;
};

class LoopbackServer
{
public:
    Q_DISABLE_COPY_MOVE(LoopbackServer)

    int port() const { return m_port; }

    /// From now on connections are refused.
    void stop();

protected:
    LoopbackServer(const QString& script, const QStringList& arguments);
    ~LoopbackServer() { stop(); }

    /// Hands the server its orders for the connections to come.
    void instruct(const QJsonObject& orders) const;
    std::vector<QJsonObject> records() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

class HttpServer : public LoopbackServer
{
public:
    enum class Manner { Answer, StaySilent, HangUp };

    struct Reply
    {
        QByteArray body;
        int status = 200;
        QMap<QString, QString> headers; ///< "Content-Encoding: gzip" also compresses the body
        Manner manner = Manner::Answer;
        std::optional<qint64> size; ///< of the body, repeated or cut to it before any compression
        QString removed_file;       ///< an absolute path that goes as the request arrives
    };

    struct Request
    {
        QString method;
        QString path;
        QMap<QString, QString> headers; ///< by lower-case name
        QByteArray body;
    };

    /// Plain HTTP.
    HttpServer();
    explicit HttpServer(const Certificate& certificate);

    /// "https://127.0.0.1:port"
    QString address() const;

    /// The replies to the next requests, in order; the last one repeats.
    void answer(const std::vector<Reply>& replies);
    void answer_always(const QByteArray& body, int status = 200);

    std::vector<Request> requests() const;

private:
    QString m_scheme;
};

/// aiosmtpd. Its one account is `username` with `password`.
class SmtpServer : public LoopbackServer
{
public:
    static constexpr auto username = "seller@example.com";
    static constexpr auto password = "authorization-code";

    enum class Tls { Implicit, StartTls, None };

    enum class Fault {
        None,
        BadGreeting,
        NoAuth,
        SilentAtEhlo,
        RefuseRecipient,
        RefuseMessage,
        DeferMessage,
        SilentAtRecipient,
        HangUpAtData, ///< right after its 354, reading nothing
        HangUpAfterMessage,
        HangUpMidAnswer, ///< after the first line of a reply of many
        SilentAfterMessage,
        StrayLineAfterMessage, ///< a line that is no reply, then silence
        ForwardMessage,        ///< takes the message with a 251
        GoOnAfterMessage,      ///< answers the message with a 354, which completes nothing
        Answer550x,            ///< answers the message with these five bytes, the last a LF
        Answer5500,
        Answer550Hyphen,
        Answer250Hyphen,
        LateAnswer, ///< answers the message with a 250 after 4 s of lines that are no reply
        HangUpAtQuit,
        SilentAtQuit,
    };

    /// An accepted mail, as Python's `email` package reads it.
    struct Mail
    {
        QString sender;
        QStringList recipients;
        QByteArray raw;
        QStringList header_names;
        QString date;                     ///< ISO 8601, with its offset
        QString date_as_python_writes_it; ///< in RFC 5322
        QString message_id;
        QStringList message_id_defects;
        QString subject;
        QString text;
        QString attachment_name;
        QByteArray attachment;
    };

    explicit SmtpServer(const Certificate& certificate, Tls tls = Tls::Implicit);

    void set_fault(Fault fault);

    std::vector<Mail> mails() const;
    /// "name:password" of every attempt to log in.
    QStringList logins() const;
};

} // namespace velmo
