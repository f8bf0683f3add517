#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The files around the cell data: OLE2 for .xls and zip for .xlsx. Nothing else includes libgsf.
// Names match in any letter case, and whatever is damaged throws.

namespace velmo::workbook {

/// An open file or folder of libgsf, with the bytes that it reads from.
struct Input;

/// Bytes that may be borrowed from `owner`, which spares a copy of nearly the whole file.
struct Stream
{
    QByteArray bytes;
    std::shared_ptr<Input> owner;
};

/// The content of a member of an OLE2 file, if there is one of that name.
std::optional<Stream> read_ole_member(const QByteArray& bytes, const QString& name);

/// An OLE2 file with one member.
QByteArray make_ole_file(const char* name, const QByteArray& content);

/// One file of a Zip, unpacked as it is read.
class ZipMember
{
public:
    /// Reads up to `max_size` bytes and returns their number: 0 at the end, -1 when damaged.
    qint64 read(char* data, qint64 max_size);

    /// Reads the rest, and throws unless the whole had the right checksum.
    void verify();

private:
    friend class Zip;
    ZipMember(std::shared_ptr<Input> input, quint32 recorded_checksum);

    std::shared_ptr<Input> m_input;
    quint32 m_recorded_checksum;
    quint32 m_checksum = 0;
};

class Zip
{
public:
    explicit Zip(const QByteArray& bytes);

    /// `path` is like "xl/workbook.xml".
    bool contains(const QString& path) const;

    /// Throws when the member is missing, or would unpack to a size out of all proportion.
    ZipMember open(const QString& path) const;

private:
    std::shared_ptr<Input> m_root;
};

} // namespace velmo::workbook
