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

/// The code of a line that ends a reply: three digits, then a space or the end of the line. The
/// lines before it carry a "-" after the code, and a line of anything else answers nothing.
std::optional<std::string_view> final_code(std::string_view line)
{
    const std::string_view code = line.substr(0, 3);
    const std::string_view rest = line.substr(code.size());
    const bool is_code =
        code.size() == 3 && std::ranges::all_of(code, [](char c) { return c >= '0' && c <= '9'; });
    if (is_code && (rest.starts_with(' ') || rest == "\r\n"))
        return code;
    return std::nullopt;
}

/// Follows the dialogue through libcurl's callbacks: its result codes do not tell the step.
struct Dialogue
{
    const SmtpRequest& request;
    Clock::time_point last_progress = Clock::now();
    int ready_replies = 0;
    bool is_logged_in = false;
    int bytes_sent = 0;
    bool is_message_out = false;      ///< to its last byte; libcurl ends it with the final "."
    std::optional<char> answer_class; ///< the first digit of the reply to the final "."

    /// libcurl writes the final "." only once the message is out. A failed write of it leaves the
    /// server nothing to take, and a failed read after it cannot tell what the server did.
    bool is_end_out(CURLcode result) const { return is_message_out && result != CURLE_SEND_ERROR; }

    static Dialogue& of(void* self) { return *static_cast<Dialogue*>(self); }

    static std::size_t on_reply(char* data, std::size_t, std::size_t size, void* self)
    {
        Dialogue& dialogue = of(self);
        const auto code = final_code(std::string_view(data, size));
        dialogue.ready_replies += code == service_ready ? 1 : 0;
        dialogue.is_logged_in |= code == login_accepted;
        if (dialogue.is_message_out && code && !dialogue.answer_class)
            dialogue.answer_class = code->front(); // the replies to QUIT come after it
        dialogue.last_progress = Clock::now();
        return size;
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
    for (const CURLoption option :
         {CURLOPT_HEADERDATA, CURLOPT_PREREQDATA, CURLOPT_READDATA, CURLOPT_XFERINFODATA})
        transfer.set(option, &dialogue);
}

/// libcurl fails every reply to the message but 250, and a server that took it may give another
/// positive one. A reply that completes nothing tells nothing.
SmtpOutcome outcome_of_answer(char answer_class)
{
    if (answer_class == '2')
        return SmtpOutcome::Accepted;
    if (answer_class == '4' || answer_class == '5')
        return SmtpOutcome::NotSent;
    return SmtpOutcome::Unknown;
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
    if (result == CURLE_OK)
        return SmtpOutcome::Accepted;
    if (dialogue.answer_class)
        return outcome_of_answer(*dialogue.answer_class);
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
