/*
 * Reads a BIFF workbook stream of version 5 or 8. The constructor walks the first substream once
 * and keeps what the sheets share: names, offsets, shared strings and the encoding for byte
 * strings. After that nothing changes, so read_sheet can be called in any order and more than
 * once; it starts at the offset of one sheet and passes its cell records through read_cells and
 * read_value. Text inside cells and sheet names goes through read_text, which depends on the
 * version found first. Input that breaks a rule ends in a thrown Error, not in a partial sheet.
 */
#include "core/encoding.h"
#include "workbook/biff_reader.h"
#include "workbook/bounds.h"
#include "workbook/failures.h"
#include "workbook/format_reader.h"

#include <algorithm>
#include <bit>

namespace velmo::workbook {

namespace {

using biff::Record;

// The encoding until a CodePage record names another, and the one that stays if the caller asks
// for GBK.
constexpr quint16 gbk_code_page = 936;
constexpr int cell_header_size = 6; // row, column and format

/// The name under which iconv knows a Windows code page.
QByteArray encoding_name(quint16 code_page)
{
    switch (code_page) {
    case 367:
        return "ASCII";
    case biff::utf16_code_page: // meaningless for byte strings
        return encoding_name(gbk_code_page);
    case 10000:
    case 32768:
        return "MACINTOSH";
    case 32769:
        return "CP1252";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    // For example, 1252 gives "CP1252". Whether such an encoding exists is not checked here.
    default:
        return "CP" + QByteArray::number(code_page);
    }
}

// Codes not listed, 0x2A among them, all become #N/A, so an unknown error still reads as an error.
Cell error_cell(quint8 code)
{
    switch (code) {
    case 0x00:
        return Cell::error(QStringLiteral("#NULL!"));
    case 0x07:
        return Cell::error(QStringLiteral("#DIV/0!"));
    case 0x0F:
        return Cell::error(QStringLiteral("#VALUE!"));
    case 0x17:
        return Cell::error(QStringLiteral("#REF!"));
    case 0x1D:
        return Cell::error(QStringLiteral("#NAME?"));
    case 0x24:
        return Cell::error(QStringLiteral("#NUM!"));
    default:
        return Cell::error(QStringLiteral("#N/A"));
    }
}

/// An RK number is two flags and 30 bits: an integer, or the upper end of a double.
double rk_number(quint32 rk)
{
    // Example: 12.34 can be stored as 4939, which is 1234 * 4 with both flags set. Shifting right
    // by 2 gives 1234, and the division gives 12.34. The shift is done on a signed number so that
    // negative integers keep their sign. In the other form the integer flag is already clear, so
    // only the hundredths flag has to be masked out of the double.
    constexpr quint32 in_hundredths = 1;
    constexpr quint32 is_integer = 2;
    const double number = rk & is_integer
                              ? qint32(rk) >> 2
                              : std::bit_cast<double>(quint64(rk & ~in_hundredths) << 32);
    return rk & in_hundredths ? number / 100 : number;
}

// The value byte stands before the flag that tells how to read it, so both are read first: 07 01
// is #DIV/0!, and 01 00 is true.
Cell read_boolean_or_error(biff::Reader& reader)
{
    const auto value = reader.read<quint8>();
    const bool is_error = reader.read<quint8>() != 0;
    return is_error ? error_cell(value) : Cell(value != 0);
}

/// Passes over the rest of a substream, such as that of a chart inside a sheet.
void skip_substream(biff::Reader& reader)
{
    // The caller has already read the opening Bof, hence the depth of 1. The loop ends behind the
    // matching Eof; without it the caller would take the inner Eof for the end of the sheet.
    for (int depth = 1; depth > 0;) {
        const Record record = reader.next();
        depth += int(record == Record::Bof) - int(record == Record::Eof);
    }
}

class XlsReader : public FormatReader
{
public:
    XlsReader(Stream stream, CodePage code_page);

    QStringList sheet_names() const override { return m_sheet_names; }
    Sheet read_sheet(int index) const override;

private:
    void read_version(biff::Reader& reader);
    void read_sheet_entry(biff::Reader& reader);
    void read_shared_strings(biff::Reader& reader);
    void check_code_page() const;

    void read_cells(Record record, biff::Reader& reader, Sheet::Builder& sheet) const;
    Cell read_value(Record record, biff::Reader& reader) const;
    Cell read_formula_result(biff::Reader& reader) const;
    QString read_formula_text(biff::Reader& reader) const;

    // Length is the width of the length field: one byte for sheet names, two for text in cells.
    template <typename Length>
    QString read_text(biff::Reader& reader) const;

    Stream m_stream;
    // Set by read_version, and needed before any call of read_text.
    bool m_is_unicode = true;
    // Used only if m_is_unicode is false.
    QByteArray m_encoding = encoding_name(gbk_code_page);
    QStringList m_sheet_names;
    // Where the Bof of each sheet stands in the stream, in step with m_sheet_names.
    std::vector<quint32> m_sheet_offsets;
    std::vector<QString> m_shared_strings;
};

XlsReader::XlsReader(Stream stream, CodePage code_page)
    : m_stream(std::move(stream))
{
    biff::Reader reader(m_stream.bytes, 0);
    // This has to come first, because decoding the sheet names below depends on the version.
    read_version(reader);
    for (Record record; (record = reader.next()) != Record::Eof;) {
        if (record == Record::FilePass)
            throw Error(failures::encrypted);
        // If the caller chose GBK, the record is ignored, which helps with files that name the
        // wrong code page. Sheet names are decoded as they are met, so the record affects those
        // behind it.
        if (record == Record::CodePage && code_page != CodePage::Gbk)
            m_encoding = encoding_name(reader.read<quint16>());
        else if (record == Record::BoundSheet)
            read_sheet_entry(reader);
        else if (record == Record::Sst)
            read_shared_strings(reader);
    }
    // The test for an empty list matters: check_code_page dereferences the largest offset, which
    // needs at least one.
    if (!m_is_unicode && !m_sheet_offsets.empty())
        check_code_page();
}

void XlsReader::read_version(biff::Reader& reader)
{
    if (reader.next() != Record::Bof)
        throw Error(failures::foreign);
    const auto version = reader.read<quint16>();
    const auto substream = reader.read<quint16>();
    if (version != biff::version5 && version != biff::version8)
        throw Error(failures::foreign);
    m_is_unicode = version == biff::version8;
    if (substream == biff::worksheet_substream) { // an exporter's lone sheet, without globals
        m_sheet_names << "Sheet1";
        // Offset 0 makes read_sheet start again at the Bof just read.
        m_sheet_offsets.push_back(0);
    } else if (substream != biff::globals_substream) {
        throw Error(failures::foreign);
    }
}

void XlsReader::read_sheet_entry(biff::Reader& reader)
{
    const auto offset = reader.read<quint32>();
    reader.read<quint8>(); // whether it is hidden
    // Entries of other types are left out of both lists, so an index counts worksheets only.
    if (reader.read<quint8>() != biff::worksheet_type)
        return;
    if (m_sheet_names.size() == max_sheet_count)
        throw Error(failures::too_large);
    m_sheet_names << read_text<quint8>(reader);
    m_sheet_offsets.push_back(offset);
}

void XlsReader::read_shared_strings(biff::Reader& reader)
{
    reader.read<quint32>(); // how often they are used
    const auto claimed_count = reader.read<quint32>();
    // The claimed count is an upper limit and reserves no memory. A table that ends early is
    // accepted here; a cell that points past its end fails in read_value.
    while (m_shared_strings.size() < claimed_count && reader.has_data()) {
        if (m_shared_strings.size() == max_cell_count)
            throw Error(failures::too_large);
        m_shared_strings.push_back(reader.read_unicode(reader.read<quint16>()));
    }
}

/// Decodes the texts of all sheets, so that a wrong code page shows when the file is opened and
/// another can be tried for the whole of it.
void XlsReader::check_code_page() const
{
    // Offsets need not ascend, so the largest is looked up. Every substream ends in an Eof, and
    // one counts as the end only when the reader is beyond this offset: with sheets at 500 and
    // 900, an Eof met at 880 is passed over.
    const qint64 last_sheet = *std::max_element(m_sheet_offsets.begin(), m_sheet_offsets.end());
    biff::Reader reader(m_stream.bytes, 0);
    for (Record record; (record = reader.next()) != Record::Eof || reader.offset() <= last_sheet;) {
        if (record == Record::Label || record == Record::RString) {
            // In these records the text follows the cell header; a String record begins with it.
            reader.skip(cell_header_size);
            // The text is dropped; what matters is that read_text throws if it cannot be decoded.
            read_text<quint16>(reader);
        } else if (record == Record::String) {
            read_text<quint16>(reader);
        }
    }
}

Sheet XlsReader::read_sheet(int index) const
{
    // The index is not checked, so it must be a valid position in sheet_names().
    biff::Reader reader(m_stream.bytes, m_sheet_offsets[index]);
    if (reader.next() != Record::Bof)
        throw Error(failures::damaged);
    reader.read<quint16>(); // the version
    if (reader.read<quint16>() != biff::worksheet_substream)
        throw Error(failures::damaged);
    Sheet::Builder sheet;
    for (Record record; (record = reader.next()) != Record::Eof;) {
        switch (record) {
        // A nested substream can hold cell records of its own, which must not land in this sheet.
        case Record::Bof:
            skip_substream(reader);
            break;
        case Record::BoolErr:
        case Record::Formula:
        case Record::Formula3:
        case Record::Formula4:
        case Record::Label:
        case Record::LabelSst:
        case Record::MulRk:
        case Record::Number:
        case Record::Rk:
        case Record::RString:
            read_cells(record, reader, sheet);
            break;
        default:
            break;
        }
    }
    return std::move(sheet).finish();
}

void XlsReader::read_cells(Record record, biff::Reader& reader, Sheet::Builder& sheet) const
{
    // A MulRk record holds a row, a first column, pairs of format and RK number, and a last
    // column. With three cells that is 4 + 18 + 2 bytes: after the third cell 2 bytes remain,
    // fewer than a pair, and the loop ends. Other records go through it once.
    constexpr int rk_cell_size = sizeof(quint16) + sizeof(quint32);
    const int row = reader.read<quint16>();
    // An int, so that counting up cannot wrap at 65535.
    int column = reader.read<quint16>();
    do {
        reader.read<quint16>(); // the format
        sheet.add(row, column++, read_value(record, reader));
    } while (record == Record::MulRk && reader.remaining() >= rk_cell_size);
}

Cell XlsReader::read_value(Record record, biff::Reader& reader) const
{
    switch (record) {
    case Record::LabelSst: {
        const auto index = reader.read<quint32>();
        if (index >= m_shared_strings.size())
            throw Error(failures::damaged);
        return m_shared_strings[index];
    }
    case Record::Label:
    case Record::RString:
        return read_text<quint16>(reader);
    case Record::Number:
        return std::bit_cast<double>(reader.read<quint64>());
    case Record::Rk:
    case Record::MulRk:
        return rk_number(reader.read<quint32>());
    case Record::BoolErr:
        return read_boolean_or_error(reader);
    // What read_sheet passes on and no case above takes is one of the three formula records.
    default:
        return read_formula_result(reader);
    }
}

/// The result is a double, unless its top 16 bits are set: then byte 0 is a type, byte 2 a value.
Cell XlsReader::read_formula_result(biff::Reader& reader) const
{
    enum class Type : quint8 { Text, Boolean, Error, EmptyText };
    const auto result = reader.read<quint64>();
    // Read as a double, such a pattern would be a NaN, so no ordinary number is lost. Example: the
    // bytes 02 00 07 00 00 00 FF FF have type 2 and value 7, which gives #DIV/0!.
    if (result >> 48 != 0xFFFF)
        return std::bit_cast<double>(result);
    const auto value = quint8(result >> 16);
    switch (Type(quint8(result))) {
    case Type::Text:
        return read_formula_text(reader);
    case Type::Boolean:
        return value != 0;
    case Type::Error:
        return error_cell(value);
    case Type::EmptyText:
        // No String record belongs to this type, so none is looked for.
        return QString();
    }
    // Reached by type bytes above 3, for which the switch has no case.
    throw Error(failures::damaged);
}

/// A text result has a record of its own, behind those that complete the formula.
QString XlsReader::read_formula_text(biff::Reader& reader) const
{
    // This moves the reader beyond the formula record, so nothing more can be read from that one.
    // The loop in read_sheet carries on behind the String record.
    for (;;) {
        switch (reader.next()) {
        case Record::String:
            return read_text<quint16>(reader);
        case Record::Array:
        case Record::Continue:
        case Record::SharedFormula:
        case Record::Table:
            break;
        default:
            throw Error(failures::damaged);
        }
    }
}

template <typename Length>
QString XlsReader::read_text(biff::Reader& reader) const
{
    // The length counts characters in version 8 and bytes in version 5.
    const auto length = reader.read<Length>();
    if (m_is_unicode)
        return reader.read_unicode(length);
    const auto text = from_encoding(m_encoding, reader.read_bytes(length));
    if (!text)
        throw Error(QString(failures::wrong_code_page).arg(QString(m_encoding)));
    return *text;
}

} // namespace

std::unique_ptr<FormatReader> open_xls(const Stream& stream, CodePage code_page)
{
    return std::make_unique<XlsReader>(stream, code_page);
}

} // namespace velmo::workbook
