#pragma once

#include "core/xml_document.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What the readers of the issuing programs' product and customer lists share.

namespace velmo {

inline constexpr auto nothing_read_message = "未读取到数据。";
inline constexpr auto no_separator_message = "没有双波浪线的分隔符，导入失败。";

/// How the import of a list ended. After a failure the library is as it was.
struct ImportResult
{
    bool is_success = false;
    QString message;
};

/// Runs `import`. The message of a Refusal stands alone, that of any other failure behind `prefix`.
ImportResult run_import(const QString& prefix, const QString& success_message,
                        const std::function<void()>& import);

/// A list of 航信: GBK text with three lines of headings, and then "~~" between the fields.
struct TildeList
{
    bool is_customer_list = false;
    std::vector<QStringList> lines;
    std::optional<QString> unseparated_line; ///< the first that has no "~~"
};

/// Throws when the file is not GBK.
TildeList read_tilde_list(const QString& path);

/// A list of 百望, read whole. One that nests deeper than `deepest_nesting` levels is refused with
/// `wrong_format` at once.
XmlDocument read_bw_list(const QString& path, const QString& wrong_format);

} // namespace velmo
