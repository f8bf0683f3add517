#include "workbook/biff.h"
#include "workbook/container.h"
#include "workbook/format_writer.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <bit>

namespace velmo::workbook {

namespace {

using biff::Record;

// Excel expects four fonts, and fifteen style formats before the first format for cells.
constexpr int font_count = 4;
constexpr quint16 cell_format = 15;

/// The data of a record, in little-endian fields.
struct Fields
{
    Fields& u8(quint8 value) { return add(value); }
    Fields& u16(quint16 value) { return add(value); }
    Fields& u32(quint32 value) { return add(value); }
    Fields& f64(double value) { return add(std::bit_cast<quint64>(value)); }

    /// The flags and characters of a string.
    Fields& characters(QStringView text)
    {
        u8(biff::wide_characters);
        for (const QChar character : text)
            u16(character.unicode());
        return *this;
    }

    template <typename Integer>
    Fields& add(Integer value)
    {
        const Integer stored = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
        return *this;
    }

    QByteArray bytes;
};

QByteArray record(Record id, const Fields& fields = {})
{
    return Fields().u16(quint16(id)).u16(fields.bytes.size()).bytes + fields.bytes;
}

QByteArray bof(quint16 substream)
{
    constexpr quint16 build = 0x0DBB;
    constexpr quint16 year = 1996;
    constexpr quint32 history = 0;
    constexpr quint32 lowest_version = 6;
    Fields fields;
    fields.u16(biff::version8).u16(substream).u16(build).u16(year).u32(history).u32(lowest_version);
    return record(Record::Bof, fields);
}

QByteArray workbook_window()
{
    Fields fields;
    fields.u16(0).u16(0).u16(20'000).u16(12'000); // place and size, in twentieths of a point
    fields.u16(0x0038);                           // scroll bars and sheet tabs
    fields.u16(0).u16(0).u16(1);                  // the one sheet is active, first and selected
    fields.u16(600);                              // the tabs' share of the width, in thousandths
    return record(Record::Window1, fields);
}

QByteArray sheet_window()
{
    Fields fields;
    fields.u16(0x06B6);          // selected, with grid lines, headings and zeros
    fields.u16(0).u16(0);        // scrolled to A1
    fields.u32(64);              // the default colour of the grid
    fields.u16(0).u16(0).u32(0); // the default zooms
    return record(Record::Window2, fields);
}

QByteArray font()
{
    const QString name = "宋体";
    Fields fields;
    fields.u16(220).u16(0);      // 11 points, upright
    fields.u16(0x7FFF).u16(400); // automatic colour, regular weight
    fields.u16(0).u8(0);         // on the base line, not underlined
    fields.u8(0).u8(134).u8(0);  // any family, simplified Chinese
    fields.u8(name.size()).characters(name);
    return record(Record::Font, fields);
}

QByteArray format(bool is_style)
{
    Fields fields;
    fields.u16(0).u16(0);                   // the first font, the general number format
    fields.u16(is_style ? 0xFFF5 : 0x0001); // locked; a style, or a child of the first one
    fields.u32(0x20);                       // aligned at the bottom
    fields.u32(0).u32(0).u16(0x20C0);       // no borders, no fill
    return record(Record::Xf, fields);
}

QByteArray default_styles()
{
    constexpr quint16 built_in_with_first_format = 0x8000;
    constexpr quint8 normal_style = 0;
    constexpr quint8 no_outline_level = 0xFF;
    const auto style =
        Fields().u16(built_in_with_first_format).u8(normal_style).u8(no_outline_level);
    return font().repeated(font_count) + format(true).repeated(cell_format) + format(false)
           + record(Record::Style, style);
}

QByteArray sheet_entry(const QString& name, quint32 offset)
{
    constexpr quint8 visible = 0;
    Fields fields;
    fields.u32(offset).u8(visible).u8(biff::worksheet_type).u8(name.size()).characters(name);
    return record(Record::BoundSheet, fields);
}

/// The table in which every text stands once.
class SharedStrings
{
public:
    quint32 index_of(const QString& text)
    {
        ++m_use_count;
        auto found = m_indexes.find(text);
        if (found == m_indexes.end()) {
            found = m_indexes.insert(text, m_texts.size());
            m_texts << text;
        }
        return *found;
    }

    QByteArray records() const;

private:
    QStringList m_texts;
    QHash<QString, quint32> m_indexes;
    quint32 m_use_count = 0;
};

QByteArray SharedStrings::records() const
{
    QByteArray stream;
    Fields fields = Fields().u32(m_use_count).u32(m_texts.size());
    const auto room = [&] { return biff::max_record_size - fields.bytes.size(); };
    const auto end_record = [&] {
        stream += record(stream.isEmpty() ? Record::Sst : Record::Continue, fields);
        fields = {};
    };

    // Length, flags and the first character stay together, and so do the halves of a surrogate
    // pair.
    constexpr int smallest_start = 7;
    for (QStringView rest : m_texts) {
        if (room() < smallest_start)
            end_record();
        fields.u16(rest.size());
        for (qsizetype fitting; (fitting = (room() - 1) / 2) < rest.size(); end_record()) {
            fitting -= int(rest[fitting].isLowSurrogate());
            fields.characters(rest.left(fitting));
            rest = rest.mid(fitting);
        }
        fields.characters(rest);
    }
    end_record();
    return stream;
}

QByteArray worksheet(const CellRows& rows, SharedStrings& strings)
{
    QByteArray cells;
    int row_count = 0;
    int column_count = 0;
    for_each_value(rows, [&](int row, int column, const Cell& cell) {
        row_count = row + 1;
        column_count = std::max(column_count, column + 1);
        Fields fields;
        fields.u16(row).u16(column).u16(cell_format);
        cells += cell.is_number()
                     ? record(Record::Number, fields.f64(cell.number()))
                     : record(Record::LabelSst, fields.u32(strings.index_of(cell.text())));
    });
    const auto dimensions = Fields().u32(0).u32(row_count).u16(0).u16(column_count).u16(0);
    return bof(biff::worksheet_substream) + record(Record::Dimensions, dimensions) + cells
           + sheet_window() + record(Record::Eof);
}

} // namespace

QByteArray make_xls(const QString& sheet_name, const CellRows& rows)
{
    SharedStrings strings;
    const QByteArray sheet = worksheet(rows, strings);
    const QByteArray head = bof(biff::globals_substream)
                            + record(Record::CodePage, Fields().u16(biff::utf16_code_page))
                            + workbook_window() + default_styles();
    const QByteArray tail = strings.records() + record(Record::Eof);
    const int sheet_offset = head.size() + sheet_entry(sheet_name, 0).size() + tail.size();
    return make_ole_file("Workbook", head + sheet_entry(sheet_name, sheet_offset) + tail + sheet);
}

} // namespace velmo::workbook
