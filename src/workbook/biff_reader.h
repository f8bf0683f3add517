#pragma once

#include "workbook/biff.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <utility>

namespace velmo::workbook::biff {

/// Walks through records. A record's data runs on through the Continue records behind it; reading
/// beyond that, or beyond the stream, throws.
class Reader
{
public:
    /// Stands before the record at `offset`. `stream` must outlive the reader.
    Reader(const QByteArray& stream, qint64 offset);

    /// Moves to the next record.
    Record next();
    qint64 offset() const { return m_position - m_stream_begin; }

    /// The bytes left in this record, without its continuations.
    int remaining() const { return int(m_record_end - m_position); }
    bool has_data();

    template <typename Integer>
    Integer read()
    {
        constexpr int size = sizeof(Integer);
        if (remaining() >= size)
            return qFromLittleEndian<Integer>(std::exchange(m_position, m_position + size));
        std::array<char, size> bytes;
        copy(bytes.data(), size);
        return qFromLittleEndian<Integer>(bytes.data());
    }

    void skip(qint64 size) { copy(nullptr, size); }
    QByteArray read_bytes(quint16 size);

    /// The rest of a BIFF8 string whose length has been read. Formats and phonetics are dropped.
    QString read_unicode(quint16 length);

private:
    bool has_next() const { return m_stream_end - m_record_end >= header_size; }
    bool enter_continuation();
    void copy(char* target, qint64 size);

    const char* m_stream_begin;
    const char* m_stream_end;
    const char* m_record_end;
    const char* m_position;
};

} // namespace velmo::workbook::biff
