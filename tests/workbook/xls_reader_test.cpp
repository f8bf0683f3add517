// Records that no writer at hand produces on request, spelled out in hexadecimal.

#include "workbook/cells.h"

#include <QtEndian>

namespace velmo {
namespace {

// The type sets the number of bytes, so callers cast to the width of the field: quint16(10) gives
// 0A 00.
QByteArray little_endian(std::integral auto number)
{
    QByteArray bytes(sizeof number, 0);
    qToLittleEndian(number, bytes.data());
    return bytes;
}

// A record is its id and the length of its data, two bytes each, and then the data. fromHex()
// skips the spaces, which merely set the fields apart: record(0x0A) gives 0A 00 00 00.
QByteArray record(quint16 id, const QByteArray& hex = {})
{
    const QByteArray data = QByteArray::fromHex(hex);
    return little_endian(id) + little_endian(quint16(data.size())) + data;
}

// Hexadecimal digits to be joined into a record, low byte first: "0006" stands for 0x0600.
const QByteArray biff5 = "0005";
const QByteArray biff8 = "0006";
const QByteArray eof = record(0x0A);

/// A workbook with the one sheet "S".
QByteArray stream(const QByteArray& version, const QByteArray& globals, const QByteArray& cells)
{
    const QByteArray head = record(0x809, version + "0500") + globals;
    // An entry holds the offset of the sheet's first record, which lies behind the entry itself.
    // entry(0) gives the size needed, since the offset takes four bytes whatever its value. For
    // BIFF8 without globals that is 8 + 13 + 4 = 25. Only BIFF8 has a flag byte before the name's
    // characters.
    const auto entry = [&](quint32 offset) {
        return record(0x85, little_endian(offset).toHex() + "0000"
                                + (version == biff8 ? "01 00 53" : "01 53"));
    };
    return head + entry(head.size() + entry(0).size() + eof.size()) + eof
           + record(0x809, version + "1000") + cells + eof;
}

/// A record for a cell of the first row.
QByteArray cell(quint16 id, quint16 column, const QByteArray& hex)
{
    // Row 0, the column and format 15 come before the cell's own contents.
    return record(id, "0000" + little_endian(column).toHex() + "0F00" + hex);
}

CellRows read(const QByteArray& bytes, CodePage code_page = CodePage::Declared)
{
    return rows_of(Workbook::from_bytes(bytes, code_page).sheet("S"));
}

TEST(XlsReader, ReadsEveryEncodingOfANumber)
{
    // In the four-byte form, bit 0 means divided by 100 and bit 1 means an integer in the upper 30
    // bits. E6FFFFFF is -26, which shifted right by two gives -7; BBECFFFF is -4933, which gives
    // -1234 and so -12.34. Without bit 1 the upper bits are the top of a double, here 1.5.
    const QByteArray cells = cell(0x27E, 0, "0000F83F") + cell(0x27E, 1, "0100F83F")
                             + cell(0xBD, 2, "E6FFFFFF 0F00 BBECFFFF 0300")
                             + cell(0x203, 4, "9A9999999999B93F") + cell(0x205, 5, "01 00")
                             + cell(0x205, 6, "17 01");
    EXPECT_EQ(read(stream(biff8, {}, cells)),
              (CellRows{{1.5, 0.015, -7, -12.34, 0.1, 1, Cell::error("#REF!")}}));
}

TEST(XlsReader, FollowsSharedStringsAcrossRecords)
{
    // Characters that go on in a 0x3C record start with a new flag byte for their width, so one
    // text can be narrow first and wide after. Formatting that is cut goes on without such a byte:
    // taking one there would shift all that follows.
    const QByteArray table =
        record(0xFC, "04000000 FFFFFF7F  0300 00 61E9")          // a wrong count
        + record(0x3C, "01 2D4E  0100 0C 0100 03000000 62 0000") // wider; cut in a format
        + record(0x3C, "0000 AABBCC  0200 01")                   // cut before characters
        + record(0x3C, "00 6364") + record(0x3C, "0200 01 42D8") // cut in a pair
        + record(0x3C, "01 B7DF");
    QByteArray cells;
    for (quint16 index = 0; index < 4; ++index)
        cells += cell(0xFD, index, little_endian(quint32(index)).toHex());
    EXPECT_EQ(read(stream(biff8, table, cells)), (CellRows{{"aé中", "b", "cd", "𠮷"}}));
}

TEST(XlsReader, FindsAFormulasTextAndIgnoresCharts)
{
    const QByteArray chart = record(0x809, biff8 + "2000") + cell(0x27E, 0, "06000000") + eof;
    // The result ending in FFFF says that the text follows in a 0x207 record, even with another
    // record between them. The chart's cell in column 0 must not appear, and the formula behind
    // the chart shows that its end is not taken for the sheet's.
    const QByteArray cells = cell(0x06, 2, "000000000000FFFF") + record(0x4BC, "00")
                             + record(0x207, "0200 00 61") + record(0x3C, "01 2D4E") + chart
                             + cell(0x06, 1, "030000000000FFFF");
    EXPECT_EQ(read(stream(biff8, {}, cells)), (CellRows{{{}, "", "a中"}}));
}

TEST(XlsReader, DecodesExcel95TextsByTheirCodePage)
{
    const QByteArray western = record(0x42, "E404");
    const QByteArray label = cell(0x204, 0, "0200 D6D0");
    // 0x81 stands for no character in CP1252, so this text contradicts the declared code page.
    const QByteArray never_western = label + cell(0xD6, 1, "0200 8140 00");

    EXPECT_EQ(read(stream(biff5, record(0x42, "A803"), label)), CellRows{{"中"}});
    EXPECT_EQ(read(stream(biff5, {}, label)), CellRows{{"中"}});
    EXPECT_EQ(read(stream(biff5, western, label), CodePage::Gbk), CellRows{{"中"}});
    // The declared code page wins as long as it can decode the texts, even if the result looks
    // odd.
    EXPECT_EQ(read(stream(biff5, western, label), CodePage::DeclaredOrGbk), CellRows{{"ÖÐ"}});

    const QByteArray mislabelled = stream(biff5, western, never_western);
    EXPECT_THAT(error_of([&] { Workbook::from_bytes(mislabelled); }), HasText("CP1252"));
    EXPECT_EQ(read(mislabelled, CodePage::DeclaredOrGbk), (CellRows{{"中", "丂"}}));
}

TEST(XlsReader, ReadsASheetThatHasNoWorkbookAroundIt)
{
    const QByteArray bytes = record(0x809, biff5 + "1000") + cell(0x204, 0, "0200 D6D0") + eof;
    EXPECT_EQ(rows_of(Workbook::from_bytes(bytes).sheet(0)), CellRows{{"中"}});
}

TEST(XlsReader, RefusesDamagedAndEncryptedRecords)
{
    // In turn: a shared string without a table, a number of two bytes, a text shorter than its
    // length says, half a wide character, and a formula whose text never follows.
    for (const QByteArray& cells :
         {cell(0xFD, 0, "00000000"), cell(0x203, 0, "0000"), cell(0x204, 0, "FF7F 01 6100"),
          cell(0x204, 0, "0100 01 61"), cell(0x06, 0, "000000000000FFFF")})
        EXPECT_THAT(error_of([&] { read(stream(biff8, {}, cells)); }), HasText("损坏"));

    const QByteArray whole = stream(biff8, {}, cell(0x27E, 0, "06000000"));
    // A cut between two records counts as damage too, because the end record is then missing.
    for (int size = 2; size < whole.size(); ++size)
        EXPECT_THAT(error_of([&] { read(whole.left(size)); }), HasText("损坏")) << size;

    EXPECT_THAT(error_of([] { read(stream(biff8, record(0x2F, "0100"), {})); }), HasText("加密"));
}

} // namespace
} // namespace velmo
