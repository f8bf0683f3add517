/*
 * Reads a few structures of OLE2 and zip files directly from their bytes, before or beside libgsf.
 * For OLE2, check_ole_directory() follows the chain of directory sectors through Sectors and
 * limits its length. For zip, recorded_checksum() searches the central directory backwards for the
 * entry of a path. Both read numbers through field_at(), which throws when a field would reach
 * past the end of the file.
 */
#include "workbook/container_checks.h"

#include "workbook/failures.h"

#include <QtEndian>

namespace velmo::workbook {

namespace {

template <typename Integer>
Integer field_at(const QByteArray& bytes, qint64 offset)
{
    if (offset + qint64(sizeof(Integer)) > bytes.size())
        throw Error(failures::damaged);
    return qFromLittleEndian<Integer>(bytes.constData() + offset);
}

/// The sectors of an OLE2 file. A table links them into chains; an index, which begins in the
/// header, lists the sectors of that table.
class Sectors
{
public:
    // Only a reference to the bytes is kept, so they must outlive this object.
    explicit Sectors(const QByteArray& bytes)
        : m_bytes(bytes)
        , m_shift(field_at<quint16>(bytes, shift_offset))
    {
        if (m_shift != 9 && m_shift != 12) // sectors have 512 or 4096 bytes
            throw Error(failures::damaged);
    }

    qint64 size() const { return qint64(1) << m_shift; }
    quint32 first_of_directory() const { return field_at<quint32>(m_bytes, directory_offset); }

    // The table holds one link for each sector. With sectors of 512 bytes there are 128 links in
    // each, so the link of sector 300 is number 44 in table sector 2.
    quint32 next(quint32 sector) const
    {
        if (start_of(sector) >= m_bytes.size())
            throw Error(failures::damaged);
        return link(start_of(table_sector(sector / link_count())), sector % link_count());
    }

private:
    static constexpr int shift_offset = 30;
    static constexpr int directory_offset = 48;
    static constexpr int more_index_offset = 68;
    static constexpr int index_offset = 76;
    static constexpr int header_index_count = 109;
    static constexpr int link_size = sizeof(quint32);

    qint64 link_count() const { return size() / link_size; }
    // The header takes the place of one sector, so with 512 bytes sector 0 starts at 512 and
    // sector 2 at 1536. The sum is made in 64 bits, as a large sector number would overflow 32.
    qint64 start_of(quint32 sector) const { return (qint64(sector) + 1) << m_shift; }

    quint32 link(qint64 start, qint64 number) const
    {
        return field_at<quint32>(m_bytes, start + number * link_size);
    }

    // The header lists the first 109 table sectors, and further index sectors list the rest. With
    // 512 bytes, each of those has 127 entries and a link to the next. Number 300 leaves 191 after
    // the header, follows one link, and is entry 64 of the second index sector. `number` shrinks
    // with each link, so a chain that runs in circles still ends.
    quint32 table_sector(qint64 number) const
    {
        if (number < header_index_count)
            return link(index_offset, number);
        const qint64 last = link_count() - 1; // this link leads to more of the index
        auto sector = field_at<quint32>(m_bytes, more_index_offset);
        for (number -= header_index_count; number >= last; number -= last)
            sector = link(start_of(sector), last);
        return link(start_of(sector), number);
    }

    const QByteArray& m_bytes;
    int m_shift;
};

} // namespace

void check_ole_directory(const QByteArray& bytes)
{
    constexpr qint64 entry_size = 128;
    constexpr qint64 max_entry_count = 8192;
    constexpr quint32 first_end_mark = 0xFFFF'FFFA;
    const Sectors sectors(bytes);
    quint32 sector = sectors.first_of_directory();
    // The limit is 1 MB of entries, which is 2048 sectors of 512 bytes or 256 of 4096. It also
    // ends a chain that leads back into itself.
    for (qint64 size = 0; sector < first_end_mark; size += sectors.size()) {
        if (size >= max_entry_count * entry_size)
            throw Error(failures::damaged);
        sector = sectors.next(sector);
    }
}

quint32 recorded_checksum(const QByteArray& bytes, const QString& path)
{
    // The layout of an entry in the central directory, which ends the file.
    constexpr auto signature = "PK\x01\x02";
    constexpr int checksum_offset = 16;
    constexpr int name_size_offset = 28;
    constexpr int name_offset = 46;

    const QByteArray name = path.toUtf8();
    // The search starts at the last place where the 46 fixed bytes of an entry still fit, and
    // moves towards the front. It must stop at 0, because lastIndexOf() takes a start of -1 as the
    // end of the array. Of two entries with the same name, the later one counts.
    for (int entry = bytes.size() - name_offset; entry > 0;) {
        entry = bytes.lastIndexOf(signature, entry - 1);
        if (entry < 0 || field_at<quint16>(bytes, entry + name_size_offset) != name.size())
            continue;
        // The signature can also occur by chance inside packed data, so the name has to match too.
        // Backslashes become slashes because open_path() accepts both.
        const QByteArray found = bytes.mid(entry + name_offset, name.size()).replace('\\', '/');
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return field_at<quint32>(bytes, entry + checksum_offset);
    }
    throw Error(failures::damaged);
}

} // namespace velmo::workbook
