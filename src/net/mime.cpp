#include "net/mime.h"

#include "core/error.h"

#include <QByteArrayList>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace velmo {

namespace {

// Every part is base64, which has no underscore: this cannot occur inside one.
constexpr auto boundary = "=_velmo_part_=";
constexpr auto line_end = "\r\n";
constexpr int bytes_per_line = 57;         // 76 characters of base64
constexpr int bytes_per_encoded_word = 39; // keeps the first line of the subject within 76

bool is_printable_ascii(const QString& text)
{
    return std::ranges::all_of(text, [](QChar c) { return c >= u' ' && c <= u'~'; });
}

QByteArray mailbox(const QString& address)
{
    if (!is_printable_ascii(address) || !fits_angle_brackets(address))
        throw Error("邮箱地址含有不支持的字符：" + address);
    return "  <" + address.toLatin1() + '>'; // the display name is one blank
}

/// RFC 2047. A word ends between two characters, never inside one.
QByteArray encoded_words(const QString& text)
{
    QByteArrayList pieces{QByteArray()};
    for (const uint code_point : text.toUcs4()) {
        const QByteArray character = QString::fromUcs4(&code_point, 1).toUtf8();
        if (pieces.last().size() + character.size() > bytes_per_encoded_word)
            pieces << QByteArray();
        pieces.last() += character;
    }
    for (QByteArray& piece : pieces) {
        if (!piece.isEmpty())
            piece = "=?utf-8?b?" + piece.toBase64() + "?=";
    }
    return pieces.join("\r\n ");
}

/// Quoted where that is possible, else by RFC 2231.
QByteArray filename_parameter(const QString& name)
{
    if (is_printable_ascii(name))
        return "filename=\"" + name.toLatin1().replace('\\', "\\\\").replace('"', "\\\"") + '"';
    return "filename*=utf-8''" + name.toUtf8().toPercentEncoding();
}

/// RFC 5322, in English whatever the locale. Qt leaves out the day of the week.
QByteArray date_text(const QDateTime& date)
{
    return (QLocale::c().toString(date, "ddd, ") + date.toString(Qt::RFC2822Date)).toLatin1();
}

/// The part after the sender's "@" where it can stand in a Message-ID, as a dot-atom.
QByteArray domain_of(const QString& sender)
{
    static const QRegularExpression dot_atom(QRegularExpression::anchoredPattern(
        R"([A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"));
    const QString domain = sender.section(u'@', -1);
    return sender.contains(u'@') && dot_atom.match(domain).hasMatch() ? domain.toLatin1()
                                                                      : "localhost";
}

/// 128 random bits: no two messages share one, a message sent again included.
QByteArray message_id(const QString& sender)
{
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray unique(reinterpret_cast<const char*>(bits.data()), sizeof bits);
    return '<' + unique.toHex() + '@' + domain_of(sender) + '>';
}

QByteArrayList part(const QByteArrayList& headers, const QByteArray& content)
{
    QByteArrayList lines{QByteArray("--") + boundary};
    lines << headers << "Content-Transfer-Encoding: base64" << QByteArray();
    for (int start = 0; start < content.size(); start += bytes_per_line)
        lines << content.mid(start, bytes_per_line).toBase64();
    return lines << QByteArray();
}

} // namespace

bool fits_angle_brackets(const QString& address)
{
    return std::ranges::none_of(address, [](QChar c) {
        return c.category() == QChar::Other_Control || c == u'<' || c == u'>';
    });
}

QByteArray to_mime(const MailMessage& message)
{
    QByteArrayList lines{
        "Date: " + date_text(message.date),
        "Message-ID: " + message_id(message.from),
        QByteArray("Content-Type: multipart/mixed; boundary=\"") + boundary + '"',
        "MIME-Version: 1.0",
        "From: " + mailbox(message.from),
        "To: " + mailbox(message.to),
        "Subject: " + encoded_words(message.subject),
        QByteArray(),
    };
    lines << part({"Content-Type: text/plain; charset=\"utf-8\""}, message.text.toUtf8());
    if (const auto& attachment = message.attachment) {
        lines << part({"Content-Type: application/octet-stream",
                       "Content-Disposition: attachment; " + filename_parameter(attachment->name)},
                      attachment->content);
    }
    lines << QByteArray("--") + boundary + "--";
    return lines.join(line_end) + line_end;
}

} // namespace velmo
