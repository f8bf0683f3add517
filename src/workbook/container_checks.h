#pragma once

#include <QByteArray>
#include <QString>

// The two checks that libgsf leaves out.

namespace velmo::workbook {

/// Throws when the directory of an OLE2 file has more entries than any workbook. libgsf recurses
/// once for each and would overflow the stack.
void check_ole_directory(const QByteArray& bytes);

/// The CRC-32 that a zip file records for a member. libgsf never compares it, so a changed digit
/// would go unnoticed.
quint32 recorded_checksum(const QByteArray& bytes, const QString& path);

} // namespace velmo::workbook
