#include "net/smtp.h"

#include "core/error.h"
#include "net/mime.h"
#include "net/transfer.h"

#include <QUrl>

#include <algorithm>
#include <string_view>

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view service_ready = "220"; // the greeting, and the answer to STARTTLS
constexpr std::string_view login_accepted = "235";

bool starts_with_code(std::string_view line)
{
    return line.size() >= 3
           && std::ranges::all_of(line.substr(0, 3), [](char c) { return c >= '0' && c <= '9'; });
}

/// The code of a line that ends a reply: three digits, then a space or the end of the line. The
/// lines before it carry a "-" after the code, and a line of anything else answers nothing.
std::optional<std::string_view> final_code(std::string_view line)
{
    const std::string_view rest = line.substr(std::min<std::size_t>(line.size(), 3));
    if (starts_with_code(line) && (rest.starts_with(' ') || rest == "\r\n"))
        return line.substr(0, 3);
    return std::nullopt;
}

/// Whether libcurl ends the step of the message on `line`, its end included: a code, then a space
/// or any one byte before the end. So it ends on lines that are no reply, such as "550x" + LF.
bool ends_message_step(std::string_view line)
{
    return starts_with_code(line) && (line.substr(3).starts_with(' ') || line.size() == 5);
}

/// libcurl fails every reply to the message but 250, and a server that took it may give another
/// positive one. A reply that completes nothing tells nothing, nor does a line that is no reply.
SmtpOutcome outcome_of_answer(std::string_view line)
{
    const auto code = final_code(line);
    if (code && code->front() == '2')
        return SmtpOutcome::Accepted;
    if (code && (code->front() == '4' || code->front() == '5'))
        return SmtpOutcome::NotSent;
    return SmtpOutcome::Unknown;
}

/// Follows the dialogue through libcurl's callbacks: its result codes do not tell the step.
struct Dialogue
{
    const SmtpRequest& request;
    Clock::time_point last_progress = Clock::now();
    int ready_replies = 0;
    bool is_logged_in = false;
    int bytes_sent = 0;
    bool is_message_out = false;       ///< to its last byte; libcurl ends it with the final "."
    bool is_quit_out = false;          ///< whatever answers come later, none is the message's
    std::optional<SmtpOutcome> answer; ///< what the line that ended the message's step tells

    /// libcurl writes the final "." only once the message is out. A failed write of it leaves the
    /// server nothing to take, and a failed read after it cannot tell what the server did.
    bool is_end_out(CURLcode result) const { return is_message_out && result != CURLE_SEND_ERROR; }

    static Dialogue& of(void* self) { return *static_cast<Dialogue*>(self); }

    static std::size_t on_reply(char* data, std::size_t, std::size_t size, void* self)
    {
        Dialogue& dialogue = of(self);
        const std::string_view line(data, size);
        const auto code = final_code(line);
        dialogue.ready_replies += code == service_ready ? 1 : 0;
        dialogue.is_logged_in |= code == login_accepted;
        if (dialogue.is_message_out && !dialogue.is_quit_out && !dialogue.answer
            && ends_message_step(line))
            dialogue.answer = outcome_of_answer(line);
        dialogue.last_progress = Clock::now();
        return size;
    }

    /// libcurl sends QUIT by itself, after a step that failed or timed out too, and may read a late
    /// answer to the message for the answer to QUIT.
    static int on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* self)
    {
        Dialogue& dialogue = of(self);
        if (type == CURLINFO_HEADER_OUT && dialogue.is_message_out)
            dialogue.is_quit_out |= std::string_view(data, size).starts_with("QUIT");
        return 0;
    }

    /// Left alone, libcurl would send without a login to a server that offers none.
    static int before_sending(void* self, char*, char*, int, int)
    {
        const Dialogue& dialogue = of(self);
        return dialogue.is_logged_in && dialogue.request.message ? CURL_PREREQFUNC_OK
                                                                 : CURL_PREREQFUNC_ABORT;
    }

    static std::size_t read_message(char* buffer, std::size_t, std::size_t room, void* self)
    {
        Dialogue& dialogue = of(self);
        const QByteArray piece =
            dialogue.request.message.value_or(QByteArray()).mid(dialogue.bytes_sent, int(room));
        std::ranges::copy(piece, buffer);
        dialogue.bytes_sent += piece.size();
        dialogue.is_message_out |= piece.isEmpty();
        dialogue.last_progress = Clock::now();
        return piece.size();
    }

    /// Times the steps that wait for no reply: connecting, the handshake, writing the message.
    static int is_stalled(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const Dialogue& dialogue = of(self);
        return Clock::now() - dialogue.last_progress > dialogue.request.timeout ? 1 : 0;
    }
};

QString url_of(const SmtpRequest& request)
{
    QUrl url;
    url.setScheme(request.tls == TlsMode::Implicit ? "smtps" : "smtp");
    url.setHost(request.host);
    if (url.host().isEmpty())
        throw Error("邮件服务器地址无效：" + request.host);
    url.setPort(request.port);
    return url.toString(QUrl::FullyEncoded);
}

void prepare(Transfer& transfer, Dialogue& dialogue)
{
    const SmtpRequest& request = dialogue.request;
    transfer.set_text(CURLOPT_URL, url_of(request));
    transfer.set(CURLOPT_PROXY, ""); // the environment's proxy is for the web
    transfer.set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    transfer.set(CURLOPT_SERVER_RESPONSE_TIMEOUT, long(request.timeout.count()));

    transfer.set(CURLOPT_LOGIN_OPTIONS, "AUTH=CRAM-MD5;AUTH=PLAIN;AUTH=LOGIN");
    transfer.set_text(CURLOPT_USERNAME, request.sender);
    transfer.set_text(CURLOPT_PASSWORD, request.password);
    transfer.set_text(CURLOPT_MAIL_FROM, '<' + request.sender + '>');
    transfer.set_list(CURLOPT_MAIL_RCPT, {'<' + request.recipient.toUtf8() + '>'});
    transfer.set(CURLOPT_UPLOAD, 1L);

    transfer.set(CURLOPT_HEADERFUNCTION, Dialogue::on_reply);
    transfer.set(CURLOPT_PREREQFUNCTION, Dialogue::before_sending);
    transfer.set(CURLOPT_READFUNCTION, Dialogue::read_message);
    transfer.set(CURLOPT_XFERINFOFUNCTION, Dialogue::is_stalled);
    transfer.set(CURLOPT_NOPROGRESS, 0L);
    transfer.set(CURLOPT_DEBUGFUNCTION, Dialogue::on_debug);
    transfer.set(CURLOPT_VERBOSE, 1L); // calls it
    for (const CURLoption option : {CURLOPT_HEADERDATA, CURLOPT_PREREQDATA, CURLOPT_READDATA,
                                    CURLOPT_XFERINFODATA, CURLOPT_DEBUGDATA})
        transfer.set(option, &dialogue);
}

/// Whether the transfer ended while connecting or in the TLS handshake.
bool failed_in_set_up(const Transfer& transfer, const Dialogue& dialogue)
{
    if (transfer.get<curl_off_t>(CURLINFO_APPCONNECT_TIME_T) > 0)
        return false;
    if (dialogue.request.tls == TlsMode::Implicit)
        return dialogue.ready_replies == 0;
    const bool is_connected =
        dialogue.ready_replies > 0 || transfer.get<curl_off_t>(CURLINFO_CONNECT_TIME_T) > 0;
    return !is_connected || dialogue.ready_replies == 2;
}

} // namespace

SmtpOutcome smtp_call(const SmtpRequest& request)
{
    if (!fits_angle_brackets(request.sender) || !fits_angle_brackets(request.recipient))
        throw Error("邮箱地址含有不支持的字符。");

    Dialogue dialogue{request};
    Transfer transfer(request.ca_file);
    prepare(transfer, dialogue);

    const CURLcode result = transfer.perform();
    if (dialogue.answer)
        return *dialogue.answer;
    if (result == CURLE_OK)
        return SmtpOutcome::Accepted;
    // The server may have taken it: it has minutes to answer, and a line may drop after it did.
    if (dialogue.is_end_out(result))
        return SmtpOutcome::Unknown;
    if (dialogue.is_logged_in)
        return SmtpOutcome::NotSent;
    if (failed_in_set_up(transfer, dialogue)) {
        if (result == CURLE_ABORTED_BY_CALLBACK)
            throw Error("连接邮件服务器超时：" + request.host);
        transfer.check(result);
    }
    return SmtpOutcome::LoginFailed;
}

} // namespace velmo
