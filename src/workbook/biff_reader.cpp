/*
 * Steps through the records of an .xls stream and reads integers, bytes and strings from their
 * data. next() moves to a record and passes over whatever was left unread in the one before. The
 * reading calls then advance `m_position` towards `m_record_end` and go on into Continue records
 * through has_data().
 */
#include "workbook/biff_reader.h"

#include "workbook/failures.h"

#include <algorithm>

namespace velmo::workbook::biff {

// An offset behind the end is cut to it, so that next() throws there.
Reader::Reader(const QByteArray& stream, qint64 offset)
    : m_stream_begin(stream.cbegin())
    , m_stream_end(stream.cend())
    , m_record_end(stream.cbegin() + std::min<qint64>(offset, stream.size()))
    , m_position(m_record_end)
{
}

Record Reader::next()
{
    if (!has_next())
        throw Error(failures::damaged);
    const auto id = qFromLittleEndian<quint16>(m_record_end);
    const auto size = qFromLittleEndian<quint16>(m_record_end + sizeof id);
    m_position = m_record_end + header_size;
    if (size > m_stream_end - m_position)
        throw Error(failures::damaged);
    // A record of size 10 at offset 0 has its data in bytes 4 to 13, and the next header is
    // expected at 14.
    m_record_end = m_position + size;
    return Record(id);
}

bool Reader::enter_continuation()
{
    if (!has_next() || Record(qFromLittleEndian<quint16>(m_record_end)) != Record::Continue)
        return false;
    next();
    return true;
}

bool Reader::has_data()
{
    // A loop, because a Continue record may itself be empty.
    while (remaining() == 0) {
        if (!enter_continuation())
            return false;
    }
    return true;
}

void Reader::copy(char* target, qint64 size)
{
    while (size > 0) {
        if (!has_data())
            throw Error(failures::damaged);
        const qint64 count = std::min<qint64>(size, remaining());
        // Without a target the bytes are only passed over, which is how skip() works.
        if (target)
            target = std::copy_n(m_position, count, target);
        m_position += count;
        size -= count;
    }
}

QByteArray Reader::read_bytes(quint16 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    copy(bytes.data(), size);
    return bytes;
}

QString Reader::read_unicode(quint16 length)
{
    if (length == 0 && !has_data()) // some writers give an empty string no flags
        return {};
    auto flags = read<quint8>();
    constexpr qint64 format_run_size = 4;
    // Both sizes stand before the text, but what they measure follows it. Two format runs and 10
    // bytes of phonetics give 4 * 2 + 10 = 18 bytes to skip.
    qint64 trailer_size = flags & has_format_runs ? format_run_size * read<quint16>() : 0;
    trailer_size += flags & has_phonetics ? read<quint32>() : 0;

    QString text(length, Qt::Uninitialized);
    for (int done = 0; done < length;) {
        if (remaining() == 0) // each continuation chooses its width anew
            flags = read<quint8>();
        const int width = flags & wide_characters ? 2 : 1;
        // Half a character would make `count` 0 below, and the loop would never end.
        if (remaining() == 1 && width == 2)
            throw Error(failures::damaged);
        // Of 10 wide characters with 12 bytes left, 6 are read now and 4 after the next flags.
        const int count = std::min(length - done, remaining() / width);
        QChar* target = text.data() + done;
        if (width == 2)
            qFromLittleEndian<quint16>(m_position, count, target);
        else
            std::transform(m_position, m_position + count, target, QChar::fromLatin1);
        m_position += qint64(count) * width;
        done += count;
    }
    skip(trailer_size);
    return text;
}

} // namespace velmo::workbook::biff
