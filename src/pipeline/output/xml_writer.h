#pragma once

#include "core/settings.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

/// Writes XML in the exact layout that the issuing programs import: GBK, CR LF, one TAB for each
/// level counted from one, no empty-element tags, and a closing comment.
class XmlWriter
{
public:
    XmlWriter();

    /// `attributes` is written as it stands, after a blank.
    void open(std::string_view tag, const char* attributes = nullptr);
    void close();
    void add_item(std::string_view tag, const QString& text = {});

    /// Closes what is open and returns the file.
    QByteArray finish(const Settings& settings);

private:
    void indent();
    void append(std::string_view ascii);
    void append_text(QStringView text);

    std::string m_bytes;
    std::vector<std::string_view> m_open_tags;
};

} // namespace velmo
