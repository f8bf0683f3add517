/*
 * Runs the HTTP and SMTP servers of the tests as Python processes and exchanges files with them in
 * a folder. Orders go out as orders.json, and what a server has seen comes back as numbered JSON
 * files, which the derived classes turn into requests, mails and logins. The constructor returns
 * only after the script has printed its port, so a server can be addressed as soon as it exists.
 */
#include "support/servers.h"

#include "core/files.h"
#include "support/testing.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace velmo {

namespace {

// The limit for a single wait on a child process; a wait that ends in time costs nothing extra.
constexpr int patience_ms = 60'000;

QByteArray from_base64(const QJsonValue& value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

} // namespace

Certificate::Certificate(const QString& names)
{
    QProcess openssl;
    openssl.start("openssl", QString("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes "
                                     "-days 2 -subj /CN=velmo-test")
                                     .split(' ')
                                 + QStringList{"-addext", "subjectAltName=" + names, "-keyout",
                                               key_file(), "-out", ca_file()});
    // The wait also fails when openssl could not be started, so a missing program throws here too.
    if (!openssl.waitForFinished(patience_ms) || openssl.exitCode() != 0)
        throw Error("openssl failed: " + openssl.readAllStandardError());
}

LoopbackServer::LoopbackServer(const QString& script, const QStringList& arguments)
{
    // Keeps clients that heed this variable from sending loopback requests through a proxy. It
    // stays set for the whole process.
    qputenv("no_proxy", "*");
    // Written before the start, so that the script finds a file of orders from its first moment.
    instruct({});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python, QStringList{"-B", "-X", "utf8", source_path("tests/support/" + script),
                                        m_folder.path()}
                                + arguments);
    // One wait may bring only part of a line, hence the loop. A script that ends before it prints
    // a line makes the wait fail and throws.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(patience_ms))
            throw Error(script + " did not start");
    }
    m_port = m_process.readLine().trimmed().toInt();
}

void LoopbackServer::stop()
{
    // kill() returns before the process is gone, so the wait has to follow. The records are files
    // in m_folder and can still be read afterwards.
    m_process.kill();
    m_process.waitForFinished(patience_ms);
}

void LoopbackServer::instruct(const QJsonObject& orders) const
{
    write_bytes(m_folder.filePath("orders.json"), QJsonDocument(orders).toJson());
}

std::vector<QJsonObject> LoopbackServer::records() const
{
    std::vector<QJsonObject> records;
    // The name follows from the number of records read so far: 0.json, then 1.json, up to the
    // first number that has no file. Each call reads them all again, in order.
    const auto path = [&] { return m_folder.filePath(QString("%1.json").arg(records.size())); };
    while (QFile::exists(path()))
        records.push_back(QJsonDocument::fromJson(read_bytes(path())).object());
    return records;
}

HttpServer::HttpServer()
    : LoopbackServer("http_server.py", {})
    , m_scheme("http")
{
}

HttpServer::HttpServer(const Certificate& certificate)
    : LoopbackServer("http_server.py", {certificate.ca_file(), certificate.key_file()})
    , m_scheme("https")
{
}

QString HttpServer::address() const
{
    return m_scheme + "://127.0.0.1:" + QString::number(port());
}

void HttpServer::answer(const std::vector<Reply>& replies)
{
    // Picked by the numeric value of the manner, so the order must be that of the enumeration;
    // at() throws for a value past the end.
    constexpr std::array manners{"answer", "stay silent", "hang up"};
    QJsonArray list;
    for (const Reply& reply : replies) {
        QJsonObject headers;
        for (auto header = reply.headers.begin(); header != reply.headers.end(); ++header)
            headers[header.key()] = header.value();
        // The body travels as Base64, because a JSON string holds text and not arbitrary bytes.
        QJsonObject order{{"status", reply.status},
                          {"headers", headers},
                          {"body", QString(reply.body.toBase64())},
                          {"manner", manners.at(std::size_t(reply.manner))}};
        // The optional itself is tested, so a size of 0 is still sent; the key is left out only
        // when no size was set.
        if (reply.size)
            order["size"] = *reply.size;
        if (!reply.removed_file.isEmpty())
            order["removed_file"] = reply.removed_file;
        list << order;
    }
    // The number of records so far is also the number of the next one: after three requests first
    // is 3, and the next record is 3.json. Replies are thus tied to requests still to come, not to
    // those already recorded.
    instruct({{"first", int(records().size())}, {"replies", list}});
}

void HttpServer::answer_always(const QByteArray& body, int status)
{
    answer({Reply{.body = body, .status = status}});
}

std::vector<HttpServer::Request> HttpServer::requests() const
{
    std::vector<Request> requests;
    for (const QJsonObject& record : records()) {
        Request request{.method = record["method"].toString(),
                        .path = record["path"].toString(),
                        .body = from_base64(record["body"])};
        const QJsonObject headers = record["headers"].toObject();
        for (const QString& name : headers.keys())
            request.headers[name] = headers[name].toString();
        requests.push_back(request);
    }
    return requests;
}

SmtpServer::SmtpServer(const Certificate& certificate, Tls tls)
    : LoopbackServer("smtp_server.py",
                     {certificate.ca_file(), certificate.key_file(),
                      std::array{"implicit", "starttls", "none"}.at(std::size_t(tls)), username,
                      password})
{
}

void SmtpServer::set_fault(Fault fault)
{
    // Picked by the numeric value of the fault, so a new fault must be added at the same place
    // here and in the enumeration, or the later names shift.
    constexpr std::array names{"none",
                               "bad greeting",
                               "no auth",
                               "silent at ehlo",
                               "refuse recipient",
                               "refuse message",
                               "defer message",
                               "silent at recipient",
                               "hang up at data",
                               "hang up after message",
                               "hang up mid answer",
                               "silent after message",
                               "stray line after message",
                               "forward message",
                               "go on after message",
                               "answer 550x",
                               "answer 5500",
                               "answer 550-",
                               "answer 250-",
                               "late answer",
                               "hang up at quit",
                               "silent at quit"};
    // These orders hold nothing but the fault, so a new call replaces the former fault instead of
    // adding to it.
    instruct({{"fault", names.at(std::size_t(fault))}});
}

std::vector<SmtpServer::Mail> SmtpServer::mails() const
{
    std::vector<Mail> mails;
    for (const QJsonObject& record : records()) {
        // Mails and logins are drawn from the same numbered records: "raw" marks a mail, and the
        // others are passed over.
        if (!record.contains("raw"))
            continue;
        mails.push_back(
            {.sender = record["sender"].toString(),
             .recipients = record["recipients"].toVariant().toStringList(),
             .raw = from_base64(record["raw"]),
             .header_names = record["header_names"].toVariant().toStringList(),
             .date = record["date"].toString(),
             .date_as_python_writes_it = record["date_as_python_writes_it"].toString(),
             .message_id = record["message_id"].toString(),
             .message_id_defects = record["message_id_defects"].toVariant().toStringList(),
             .subject = record["subject"].toString(),
             .text = record["text"].toString(),
             .attachment_name = record["attachment_name"].toString(),
             .attachment = from_base64(record["attachment"])});
    }
    return mails;
}

QStringList SmtpServer::logins() const
{
    QStringList logins;
    for (const QJsonObject& record : records()) {
        // Logins keep the order of the records, and repeated ones are listed again, so a test can
        // count them.
        if (record.contains("login"))
            logins << record["login"].toString();
    }
    return logins;
}

} // namespace velmo
