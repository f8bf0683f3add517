/*
 * Converts between bytes and UTF-16 text, decoding with iconv and encoding GBK from a lookup
 * table. The decoding functions build a Decoder for the one call and run it strictly, giving
 * nothing at a bad sequence, or leniently, skipping bytes. The GBK table is filled by such a
 * Decoder on first use and then shared by the functions that measure and write GBK. decode_text()
 * tries strict decoding first and asks uchardet only when that fails.
 */
#include "core/encoding.h"

#include "core/error.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <iconv.h>
#include <uchardet.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmo {

namespace {

/// An iconv conversion into UTF-16.
class Decoder
{
public:
    // The byte order is named outright, since iconv's plain "UTF-16" may put a byte-order mark
    // before the text.
    explicit Decoder(const char* encoding)
        : m_handle(iconv_open(Q_BYTE_ORDER == Q_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE", encoding))
    {
        // iconv_open() reports failure as -1 cast to a handle. After a throw here the destructor
        // does not run, so iconv_close() never gets that value.
        if (reinterpret_cast<std::intptr_t>(m_handle) == -1)
            throw Error("未能找到合适的编码读取到内容。");
    }
    ~Decoder() { iconv_close(m_handle); }
    Q_DISABLE_COPY_MOVE(Decoder)

    std::optional<QString> strict(const QByteArray& bytes) { return decode(bytes, false); }
    QString lenient(const QByteArray& bytes) { return *decode(bytes, true); }

private:
    std::optional<QString> decode(QByteArray bytes, bool skip_invalid)
    {
        QString text(2 * bytes.size(), Qt::Uninitialized);
        char* in = bytes.data();
        auto* out = reinterpret_cast<char*>(text.data());
        std::size_t in_left = bytes.size();
        std::size_t out_left = text.size() * sizeof(QChar);
        while (iconv(m_handle, &in, &in_left, &out, &out_left) == std::size_t(-1)) {
            if (!skip_invalid)
                return std::nullopt;
            // iconv leaves `in` at the sequence it cannot read, so one byte is dropped and
            // decoding goes on from the next: 41 FF 42 in GBK gives "AB".
            ++in;
            --in_left;
        }
        // Cuts off the unused room: the GBK bytes D6 D0 get 4 units, or 8 bytes; iconv fills one
        // unit, `out_left` ends at 6, and 3 units go.
        text.chop(int(out_left / sizeof(QChar)));
        return text;
    }

    iconv_t m_handle;
};

/// The two-byte GBK code of every UTF-16 unit, or 0. Widths are measured for each cell of a list,
/// which is too often to call iconv.
const std::vector<quint16>& gbk_codes()
{
    static const auto codes = [] {
        std::vector<quint16> table(0x10000);
        Decoder decoder("GBK");
        for (int code = 0x8140; code <= 0xFEFE; ++code) {
            const std::array bytes{char(code >> 8), char(code)};
            // Pairs that GBK lacks decode to nothing and keep their 0, as does a unit that no pair
            // gives.
            if (const auto text = decoder.strict({bytes.data(), 2}); text && text->size() == 1)
                table[text->front().unicode()] = quint16(code);
        }
        return table;
    }();
    return codes;
}

/// Writes `text` in GBK from `out` on, at most two bytes for each unit, and returns the end.
char* write_gbk(QStringView text, char* out)
{
    const auto& codes = gbk_codes();
    for (const QChar character : text) {
        // A surrogate has no entry in the table, so a character past U+FFFF is dropped whole, both
        // halves.
        if (character.unicode() < 0x80) {
            *out++ = char(character.unicode());
        } else if (const quint16 code = codes[character.unicode()]) {
            *out++ = char(code >> 8);
            *out++ = char(code);
        }
    }
    return out;
}

bool claims_utf8(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        R"(\A\s*<\?xml[^>]*\bencoding\s*=\s*["']utf-?8["'])",
        QRegularExpression::CaseInsensitiveOption);
    return bytes.startsWith("\xEF\xBB\xBF")
           || declaration.match(QString::fromLatin1(bytes.left(256))).hasMatch();
}

QByteArray guess_encoding(const QByteArray& bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                         uchardet_delete);
    uchardet_handle_data(detector.get(), bytes.constData(), bytes.size());
    uchardet_data_end(detector.get());
    // Copies the name, which belongs to the detector and goes with it.
    const QByteArray name = uchardet_get_charset(detector.get());
    return name.isEmpty() ? "GBK" : name;
}

} // namespace

void ignore_locale()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    std::setlocale(LC_NUMERIC, "C");
}

int gbk_size(QChar character)
{
    if (character.unicode() < 0x80)
        return 1;
    return gbk_codes()[character.unicode()] != 0 ? 2 : 0;
}

QByteArray to_gbk(QStringView text)
{
    QByteArray bytes(2 * int(text.size()), Qt::Uninitialized);
    bytes.truncate(int(write_gbk(text, bytes.data()) - bytes.constData()));
    return bytes;
}

void append_gbk(std::string& bytes, QStringView text)
{
    const std::size_t start = bytes.size();
    // Growing may move the string's buffer, so data() is read only afterwards. The second resize
    // cuts the worst-case room to what was written.
    bytes.resize(start + 2 * std::size_t(text.size()));
    bytes.resize(std::size_t(write_gbk(text, bytes.data() + start) - bytes.data()));
}

std::optional<QString> from_gbk(const QByteArray& bytes)
{
    auto text = Decoder("GBK").strict(bytes);
    if (text && text->contains(u'€')) // iconv's addition to the GBK table
        return std::nullopt;
    return text;
}

std::optional<QString> from_utf8(const QByteArray& bytes)
{
    return Decoder("UTF-8").strict(bytes);
}

std::optional<QString> from_encoding(const QByteArray& name, const QByteArray& bytes)
{
    return Decoder(name.constData()).strict(bytes);
}

QString from_gbk_lenient(const QByteArray& bytes)
{
    return Decoder("GBK").lenient(bytes).remove(u'€');
}

QString decode_text(const QByteArray& bytes)
{
    // Short UTF-8 texts are often valid GBK too, so the file's own word comes first.
    auto text = claims_utf8(bytes) ? from_utf8(bytes) : std::nullopt;
    // A text that claims UTF-8 but breaks its rules comes here too.
    if (!text)
        text = from_gbk(bytes);
    if (!text)
        text = from_utf8(bytes);
    return text ? *text : Decoder(guess_encoding(bytes).constData()).lenient(bytes);
}

} // namespace velmo
