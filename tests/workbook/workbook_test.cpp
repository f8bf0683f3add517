/*
 * Checks what must hold for a workbook in either format: its values, its sheets and the message
 * when it is refused. The SavedWorkbook tests run once for each extension against the same
 * expectations, so both readers have to agree. The plain tests feed in bytes that are no workbook,
 * are encrypted or are damaged.
 */
#include "core/files.h"
#include "workbook/cells.h"
#include "workbook/container.h"
#include "workbook/package.h"

namespace velmo {
namespace {

QString error_for(const QByteArray& bytes)
{
    // The error may come from opening the file or from reading its first sheet; both count.
    return error_of([&] { Workbook::from_bytes(bytes).sheet(0); });
}

/// One workbook as LibreOffice saves it in either format; see data/make.py.
class SavedWorkbook : public testing::TestWithParam<const char*>
{
protected:
    const QByteArray bytes = read_bytes(source_path("tests/workbook/data/list.") + GetParam());
};

TEST_P(SavedWorkbook, GivesValuesAndFormulaResultsWhateverItsName)
{
    // The name says .txt for both formats, so only the content can tell them apart.
    write_bytes("清单.txt", bytes);
    // 0.1234567890123 keeps its thirteenth place: reading does not round, only the conversion to
    // double does.
    EXPECT_EQ(first_sheet("清单.txt"),
              (CellRows{{{}, {}, {}, {}, {}},
                        {{}, "螺丝", "007", " café ", "a\nb"},
                        {{}, 3, -12.34, 0.1234567890123, 1e15},
                        {{}, 0.375, "螺丝钉", 1, ""},
                        {{}, Cell::error("#DIV/0!"), Cell::error("#N/A"), 0, 44682.5},
                        {{}, "合并", {}, {}, {}}}));
}

TEST_P(SavedWorkbook, GivesSheetsByIndexAndNameHiddenOnesIncluded)
{
    const Workbook book = Workbook::from_bytes(bytes);
    EXPECT_EQ(book.sheet_names(), (QStringList{"清单", "隐藏", "空"}));
    // In the .xls file this text needs more than one record, as a record holds at most 8224 bytes
    // of data.
    EXPECT_EQ(rows_of(book.sheet("隐藏")), CellRows{{QString(9000, 'x') + "长"}});
    EXPECT_EQ(book.sheet(2).row_count(), 0);
    // The message counts sheets from one, so index 3 is reported as 4.
    EXPECT_THAT(error_of([&] { book.sheet(3); }), HasText("没有此工作表：4"));
    EXPECT_THAT(error_of([&] { book.sheet("无"); }), HasText("没有此工作表：无"));
}

TEST_P(SavedWorkbook, IsRefusedWhenCutOff)
{
    // The shortest piece still has the eight bytes of the OLE2 signature. As 251 does not divide
    // 512, the cuts fall at changing places within a sector.
    for (int size = 8; size < bytes.size() - 512; size += 251)
        EXPECT_THAT(error_for(bytes.left(size)), HasText("损坏")) << size;
}

INSTANTIATE_TEST_SUITE_P(Formats, SavedWorkbook, testing::Values("xls", "xlsx"),
                         [](const auto& test) { return test.param; });

TEST(Workbook, SaysWhyAFileIsNoWorkbook)
{
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("<html><table>"), zipped({{"word/document.xml", "<document/>"}}),
          workbook::make_ole_file("WordDocument", "text")})
        EXPECT_THAT(error_for(bytes), HasText("不是可读取的Excel工作簿"));
    EXPECT_THAT(error_for(workbook::make_ole_file("EncryptionInfo", "key")), HasText("加密"));
    EXPECT_THAT(error_of([] { Workbook("没有.xls"); }), HasText("没有.xls"));
}

TEST(Workbook, SurvivesFoldersNestedDeeperThanTheStack)
{
    // Writes an OLE2 file of 8000 directory sectors with 32 entries each. Every entry names the
    // next as its child, which makes a chain of 256,000 folders; the last one names an entry that
    // does not exist. A reader that called itself for each level would run out of stack before it
    // could report the damage.
    run_python(R"(
from struct import pack
none, end, tables, sectors = 0xFFFFFFFF, 0xFFFFFFFE, 8, 8000
header = bytes.fromhex('D0CF11E0A1B11AE1') + pack(
    '<16x5H6x9I', 62, 4, 0xFFFE, 12, 6, sectors, tables, tables, 0, 4096, end, 0, end, 0)
header += pack('<109I', *range(tables), *[none] * (109 - tables))
links = [0xFFFFFFFD] * tables + list(range(tables + 1, tables + sectors)) + [end]
with open('deep.xls', 'wb') as file:
    file.write(header.ljust(4096, b'\0'))
    file.write(pack(f'<{len(links)}I', *links).ljust(tables * 4096, b'\xFF'))
    for n in range(sectors * 32):
        file.write(pack('<64sHBB3I36xIQ', b'a', 4, 1 if n else 5, 1, none, none, n + 1, end, 0))
)");
    EXPECT_THAT(error_for(read_bytes("deep.xls")), HasText("损坏"));
}

} // namespace
} // namespace velmo
