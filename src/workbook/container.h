#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The files around the cell data: OLE2 for .xls and zip for .xlsx. Nothing else includes libgsf.

namespace velmo::workbook {

/// One file in a container.
class Member
{
public:
    /// The size that the container claims. No more than this is ever read.
    qint64 size() const;

    /// Reads up to `max_size` bytes and returns their number: 0 at the end, -1 when damaged.
    qint64 read(char* data, qint64 max_size);

    /// Throws when the member is damaged.
    QByteArray read_all();

private:
    friend class Container;
    struct Handle;
    explicit Member(std::shared_ptr<Handle> handle);

    std::shared_ptr<Handle> m_handle;
};

class Container
{
public:
    /// Both throw when the directory is damaged.
    static Container ole(const QByteArray& bytes);
    static Container zip(const QByteArray& bytes);

    /// The member at a path such as "xl/workbook.xml", in any letter case.
    std::optional<Member> open(const QString& path) const;

private:
    struct Handle;
    explicit Container(std::shared_ptr<Handle> handle);

    std::shared_ptr<Handle> m_handle;
};

/// An OLE2 file with one member.
QByteArray make_ole_file(const char* name, const QByteArray& content);

} // namespace velmo::workbook
