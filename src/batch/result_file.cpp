/*
 * Reduces the text of a result file to one BatchResult. get_kp_res() reads and normalizes the
 * content, then chooses a reader by whether a RETURNCODE tag occurs anywhere in it. Both readers
 * follow one order: a success anywhere wins, then a phrase saying that the document was issued
 * before, and only then the last entry. A reader that finds nothing usable returns no value, which
 * becomes a "not issued" result that names the file.
 */
#include "batch/result_file.h"

#include "core/encoding.h"
#include "core/files.h"
#include "core/text.h"

#include <QRegularExpression>

#include <optional>

namespace velmo {

namespace {

constexpr auto issued_code = "0000";
constexpr auto result_marker = "开具结果";
constexpr auto issued_marker = "开具结果:1";
constexpr auto success_marker = "发票,";
constexpr auto reason_marker = "开具失败原因:";
constexpr auto issued_before_marker = "已成功填开";

QString read_content(const QString& filename)
{
    // The markers above are written with an ASCII colon and comma, so the full-width forms are
    // replaced first; otherwise 开具结果：1 would not match issued_marker.
    return with_line_feeds(from_gbk_lenient(read_bytes(filename)))
        .replace("开具结果：", "开具结果:")
        .replace("发票，", success_marker);
}

/// These files need not be well-formed XML, so the two elements are merely searched for.
std::optional<BatchResult> read_returncode_form(const QString& content)
{
    static const QRegularExpression pair(
        "<RETURNCODE>(?<code>.*?)</RETURNCODE>.*?<RETURNMSG>(?<message>.*?)</RETURNMSG>",
        QRegularExpression::DotMatchesEverythingOption);

    QStringList messages;
    for (auto matches = pair.globalMatch(content); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        messages << match.captured("message");
        if (match.captured("code") == issued_code)
            return BatchResult{BatchResult::issued, messages.last()};
    }
    // No pair had the code 0000. A message that speaks of an earlier issue still counts as issued,
    // whatever its code.
    for (const QString& message : messages) {
        if (message.contains("当前单据已开具") || message.contains(issued_before_marker))
            return BatchResult{BatchResult::issued, message};
    }
    if (messages.isEmpty())
        return std::nullopt;
    return BatchResult{BatchResult::not_issued, messages.last()};
}

/// Without the marker the whole line is the best that the operator can be told.
QString text_after(const QString& marker, const QString& line)
{
    const int position = line.indexOf(marker);
    return strip(position < 0 ? line : line.mid(position + marker.size()));
}

std::optional<int> result_digit(const QString& line)
{
    static const QRegularExpression digit("[0-9０-９]");
    constexpr int separator_size = 1; // usually a colon, but any character will do
    const QString marker = result_marker;
    // In 开具结果:0 the marker takes positions 0 to 3 and the separator 4, so the digit is read at 5.
    // A line that ends sooner gives an empty text and no digit.
    const QString character = line.mid(line.indexOf(marker) + marker.size() + separator_size, 1);
    if (!character.contains(digit))
        return std::nullopt;
    return character.front().digitValue();
}

/// Each attempt adds a line. A success anywhere counts, else the last attempt does.
std::optional<BatchResult> read_text_form(const QString& content)
{
    const QStringList result_lines = content.split('\n').filter(result_marker);
    if (result_lines.isEmpty())
        return std::nullopt;
    if (const QStringList successes = result_lines.filter(issued_marker); !successes.isEmpty())
        return BatchResult{BatchResult::issued, text_after(success_marker, successes.first())};

    const QString& line = result_lines.last();
    if (line.contains(issued_before_marker))
        return BatchResult{BatchResult::issued, "该单据已成功填开过发票，不可重复开具！"};
    const std::optional<int> code = result_digit(line);
    if (!code)
        return std::nullopt;
    // A success can still get here when issued_marker did not match, as with another separator or
    // a full-width １.
    const bool is_issued = *code == BatchResult::issued;
    return BatchResult{*code, text_after(is_issued ? success_marker : reason_marker, line)};
}

} // namespace

BatchResult get_kp_res(const QString& filename)
{
    const QString content = read_content(filename);
    const std::optional<BatchResult> result =
        content.contains("<RETURNCODE>") ? read_returncode_form(content) : read_text_form(content);
    if (result)
        return *result;
    return {BatchResult::not_issued, QString("获取开票结果文件：%1的开票结果失败！").arg(filename)};
}

} // namespace velmo
