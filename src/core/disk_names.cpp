#include "core/disk_names.h"

#include "core/text.h"

#include <QTextCodec>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <algorithm>

namespace velmo {

namespace {

#ifndef Q_OS_WIN
/// The length of the UTF-8 sequence that begins `bytes`, or 0 where none does: no overlong form,
/// no surrogate, nothing past U+10FFFF.
std::size_t utf8_length(std::string_view bytes)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || bytes.size() < length)
        return 0;
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(index) & 0xC0) != 0x80)
            return 0;
    }
    const unsigned char second = byte(1);
    const bool is_sound = (lead != 0xE0 || second >= 0xA0) && (lead != 0xED || second < 0xA0)
                          && (lead != 0xF0 || second >= 0x90) && (lead != 0xF4 || second < 0x90);
    return is_sound ? length : 0;
}

/// The code point of a sound UTF-8 sequence.
char32_t code_of(std::string_view sequence)
{
    const auto byte = [&](std::size_t index) {
        return char32_t(static_cast<unsigned char>(sequence[index]));
    };
    constexpr char32_t lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = byte(0) & lead_bits[sequence.size()];
    for (std::size_t index = 1; index < sequence.size(); ++index)
        code = code << 6 | (byte(index) & 0x3F);
    return code;
}
#endif

} // namespace

std::filesystem::path disk_path(const QString& path)
{
    return path.toStdU16String();
}

std::optional<QString> text_of(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    // The system's names are UTF-16 already, and are taken unit by unit: QString::fromStdWString()
    // would drop a leading U+FEFF, and swap the bytes of a name that begins with U+FFFE.
    const std::wstring& units = name.native();
    return QString(reinterpret_cast<const QChar*>(units.data()), int(units.size()));
#else
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    const std::string& bytes = name.native();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = utf8->toUnicode(bytes.data(), static_cast<int>(bytes.size()), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return std::nullopt;
    return text;
#endif
}

bool is_text_name(const std::filesystem::path& name)
{
    return text_of(name).has_value();
}

#ifdef Q_OS_WIN

QString shown_path(const QString& path)
{
    QString shown;
    for (int at = 0; at < path.size();) {
        const bool is_pair =
            path[at].isHighSurrogate() && at + 1 < path.size() && path[at + 1].isLowSurrogate();
        const char32_t code =
            is_pair ? QChar::surrogateToUcs4(path[at], path[at + 1]) : path[at].unicode();
        const int length = is_pair ? 2 : 1;
        if (code != '<' && shows_as_itself(code))
            shown += path.mid(at, length);
        else
            shown += number_escape(code); // a lone surrogate as the unit it is
        at += length;
    }
    return shown;
}

QString shown_path(const std::filesystem::path& path)
{
    return shown_path(*text_of(path));
}

#else

QString shown_path(const std::filesystem::path& path)
{
    const std::string_view bytes = path.native();
    QString shown;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8_length(bytes.substr(at));
        const std::string_view piece = bytes.substr(at, std::max<std::size_t>(length, 1));
        at += piece.size();
        const char32_t code = length == 0 ? 0 : code_of(piece);
        if (code == '\\') {
            shown += "\\\\";
        } else if (length != 0 && shows_as_itself(code)) {
            shown += QString::fromUtf8(piece.data(), static_cast<int>(piece.size()));
        } else {
            for (const char byte : piece)
                shown += byte_escape(byte);
        }
    }
    return shown;
}

QString shown_path(const QString& path)
{
    return shown_path(std::filesystem::path(path.toStdString()));
}

#endif

QString leading_text(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    return *text_of(name);
#else
    const std::string_view bytes = name.native();
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t length = utf8_length(bytes.substr(end));
        if (length == 0)
            break;
        end += length;
    }
    return QString::fromUtf8(bytes.data(), static_cast<int>(end));
#endif
}

#ifdef Q_OS_WIN
std::wstring long_path(const std::filesystem::path& path)
{
    // The system's own making absolute: the separators as "\\", no "." or "..", as a call given
    // the path without the prefix would take it. The prefix turns all of that off.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size == 0 ? 0 : GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path.native(); // the call that takes it says why
    full.resize(length);
    if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)"))
        return full; // long already, or a device
    if (full.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}
#endif

bool ends_with_ascii(const std::filesystem::path& name, std::string_view ending)
{
    const auto& units = name.native();
    if (units.size() < ending.size())
        return false;
    const auto lower = [](auto unit) {
        return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
    };
    return std::equal(ending.begin(), ending.end(), units.end() - ending.size(),
                      [&](char wanted, auto unit) { return lower(unit) == lower(wanted); });
}

} // namespace velmo
