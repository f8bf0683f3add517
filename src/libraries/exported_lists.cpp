#include "libraries/exported_lists.h"

#include "core/encoding.h"
#include "core/error.h"
#include "core/files.h"

namespace velmo {

namespace {

constexpr int heading_lines = 3;

} // namespace

ImportResult run_import(const QString& prefix, const QString& success_message,
                        const std::function<void()>& import)
{
    try {
        import();
        return {true, success_message};
    } catch (const Refusal& refusal) {
        return {false, refusal.text()};
    } catch (const std::exception& failure) {
        return {false, prefix + shown_text(failure)};
    }
}

TildeList read_tilde_list(const QString& path)
{
    const std::optional<QString> text = from_gbk(read_bytes(path));
    if (!text)
        throw Error("文件不是GBK编码。");
    QStringList lines = with_line_feeds(*text).split('\n');
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // what follows the last line end is no line

    // The title stands in brackets of any kind.
    TildeList list{.is_customer_list = lines.front().mid(1).startsWith("客户编码")};
    for (const QString& line : lines.mid(heading_lines)) {
        list.lines.push_back(line.split("~~"));
        if (list.lines.back().size() == 1 && !list.unseparated_line)
            list.unseparated_line = line;
    }
    return list;
}

XmlDocument read_bw_list(const QString& path, const QString& wrong_format)
{
    try {
        return XmlDocument(read_file(path));
    } catch (const XmlDocument::TooDeep&) {
        throw Refusal(wrong_format);
    }
}

} // namespace velmo
