#pragma once

#include "core/settings.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace velmo {

/// Writes XML in the exact layout that the issuing programs import: GBK, CR LF, one TAB for each
/// level counted from one, no empty-element tags, and a closing comment.
class XmlWriter
{
public:
    XmlWriter();

    /// `attributes` is written as it stands, after a blank.
    void open(const char* tag, const char* attributes = nullptr);
    void close();
    void add_item(const char* tag, const QString& text = {});

    /// Closes what is open and returns the file.
    QByteArray finish(const Settings& settings);

private:
    void indent();

    QByteArray m_bytes;
    std::vector<const char*> m_open_tags;
};

} // namespace velmo
