#pragma once

#include <QByteArrayList>
#include <QString>

#include <chrono>
#include <optional>

namespace velmo {

struct BasicAuthentication
{
    QString username;
    QString password;
};

struct HttpRequest
{
    QString address;                ///< of the service; https unless it begins with "http://"
    QString path;                   ///< "/api/…", appended to the address
    QByteArrayList headers;         ///< whole lines: "Content-Type: application/json"
    std::optional<QByteArray> body; ///< makes the request a POST; without it, it is a GET
    std::optional<BasicAuthentication> authentication;
    QString ca_file; ///< certificates to trust besides the system's
    std::chrono::milliseconds timeout = std::chrono::seconds(30); ///< for the whole exchange
};

struct HttpReply
{
    int status = 0;
    QByteArray body; ///< with any content encoding undone, and at most 32 MiB
};

/// Makes one request and blocks until the reply is whole, whatever its status; a redirect is a
/// reply like any other. Throws when there is none (no address, no connection, an untrusted
/// certificate, the time-out), and stops and throws once the body would pass its limit.
HttpReply http_call(const HttpRequest& request);

} // namespace velmo
