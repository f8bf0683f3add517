#pragma once

#include "workbook/container.h"

#include <QXmlStreamReader>

#include <memory>

namespace velmo::workbook {

/// Reads one XML file of an .xlsx package as it is unpacked. Names are compared without their
/// namespaces. Throws for what is malformed, has a DTD, or is out of all proportion; and for a
/// wrong checksum when the root element is left.
class XmlPart
{
public:
    /// Stands in the root element.
    XmlPart(const Zip& package, const QString& path);
    ~XmlPart();

    /// Enters the next child of the current element; false, and leaves the element, at its end.
    bool next_child();
    /// Likewise, but skips the children with other names.
    bool next_child(QStringView name);

    bool is(QStringView name) const { return m_xml.name() == name; }

    /// Of the element just entered; valid until the part moves on.
    QStringView attribute(QStringView name) const;

    /// Both leave the current element.
    void skip();
    QString text();

private:
    class Device;
    QXmlStreamReader::TokenType next_token();

    std::unique_ptr<Device> m_device;
    QXmlStreamReader m_xml;
    QXmlStreamAttributes m_attributes;
    int m_depth = 0;
    qint64 m_text_size = 0;
};

} // namespace velmo::workbook
