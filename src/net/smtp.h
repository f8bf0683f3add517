#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace velmo {

enum class TlsMode {
    Implicit, ///< from the first byte
    StartTls, ///< after the greeting; the server must offer it
};

struct SmtpRequest
{
    QString host;
    int port = 0;
    TlsMode tls = TlsMode::Implicit;
    QString ca_file; ///< certificates to trust besides the system's

    QString sender; ///< also the user name
    QString password;
    QString recipient;
    std::optional<QByteArray> message; ///< without one, the dialogue ends after the login

    std::chrono::seconds timeout{10}; ///< for each step of the dialogue
};

enum class SmtpOutcome {
    LoginFailed, ///< anything from the greeting to the login
    NotSent,     ///< logged in, but no message was accepted
    Unknown,     ///< the whole message went out, and no answer to it told what became of it
    Accepted,    ///< whatever becomes of the QUIT
};

/// One whole dialogue: connect, secure, log in, send, QUIT. The password travels only over a
/// verified channel. Throws when there is no connection or TLS cannot be set up.
SmtpOutcome smtp_call(const SmtpRequest& request);

using SmtpCall = std::function<SmtpOutcome(const SmtpRequest&)>;

} // namespace velmo
