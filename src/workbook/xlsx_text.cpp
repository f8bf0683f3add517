/*
 * Converts between plain text and the escaped form that .xlsx files use for characters XML cannot
 * hold. Both directions share one replacing loop and differ in pattern and replacement. Escaping
 * also covers an underscore that would look like the start of an escape, so unescaping gives back
 * the original text.
 */
#include "workbook/xlsx_text.h"

#include <QRegularExpression>

namespace velmo::workbook {

namespace {

constexpr int hexadecimal = 16;
constexpr int code_size = 4;

template <typename Replacement>
QString replaced(const QString& text, const QRegularExpression& pattern, Replacement replacement)
{
    QString result;
    int done = 0;
    for (auto matches = pattern.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        result += text.midRef(done, match.capturedStart() - done);
        // The replacement gets the first group, so each pattern must have one.
        result += replacement(match.capturedRef(1));
        done = match.capturedEnd();
    }
    // No pattern here matches an empty text, so 0 means that nothing was found.
    return done == 0 ? text : result + text.midRef(done);
}

} // namespace

QString escape_xlsx_text(const QString& text)
{
    // "_x0041_" becomes "_x005F_x0041_". The lookahead leaves the x and the digits in place, and
    // only the underscore is replaced. Tabs and line feeds stay as they are.
    static const QRegularExpression unsafe(
        R"((_(?=x[0-9A-Fa-f]{4})|[\x00-\x08\x0B-\x1F\x{FFFE}\x{FFFF}]))");
    return replaced(text, unsafe, [](const QStringRef& character) {
        const QString code = QString::number(character.front().unicode(), hexadecimal);
        return "_x" + code.toUpper().rightJustified(code_size, '0') + '_';
    });
}

QString unescape_xlsx_text(const QString& text)
{
    if (!text.contains('_'))
        return text;
    static const QRegularExpression escape("_x([0-9A-Fa-f]{4})_");
    // Four hexadecimal digits always fit 16 bits, so the conversion cannot fail.
    return replaced(text, escape, [](const QStringRef& code) {
        return QChar(code.toUShort(nullptr, hexadecimal));
    });
}

} // namespace velmo::workbook
