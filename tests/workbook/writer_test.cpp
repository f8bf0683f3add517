/*
 * Writes sheets with write_excel() and reads them back in two ways: through ask_xlrd(), which
 * shows what another program finds in the file, and through first_sheet(), which uses our own
 * reader. The Writer tests run once for each format. Refusals are tried over an existing file,
 * because a failed export must leave the old one as it was.
 */
#include "core/files.h"
#include "workbook/cells.h"
#include "workbook/writer.h"

#include <QDir>

#include <limits>

namespace velmo {
namespace {

class Writer : public testing::TestWithParam<const char*>
{
protected:
    const QString file = QString("导出.") + GetParam();
    const bool is_xls = file.endsWith(".xls");

    /// Prints a Python expression of `book` and its first `sheet`, as xlrd sees the file.
    QString ask_xlrd(const QString& expression) const
    {
        // arg() does not look again at what it has inserted, so an expression may contain %
        // itself, as in n % 7. Several expressions with commas between them are printed with
        // spaces, such as "1 0".
        const QString program = "import sys, xlrd\n"
                                "book = xlrd.open_workbook(sys.argv[1])\n"
                                "sheet = book.sheet_by_index(0)\n"
                                "print(%1, end='')";
        return run_python(program.arg(expression), {file});
    }
};

TEST_P(Writer, KeepsTextsAndNumbersApart)
{
    // "007" and "=1+1" must stay texts. "_x0041_" looks like the escape that .xlsx uses for the
    // letter A, so it comes back whole only if the writer escapes it.
    write_excel(file, "商品编码",
                {{"名称", "007", "=1+1", " a\r\nb "},
                 {},
                 {Cell::from_value(0.13), Cell::from_value(qint64(-7)), "", "_x0041_𠮷<&"},
                 {Cell::from_value(Null()), 99999999.99, Cell::error("#N/A")}});

    EXPECT_TRUE(read_bytes(file).startsWith(is_xls ? "\xD0\xCF" : "PK"));
    EXPECT_EQ(ask_xlrd("book.sheet_names(), [sheet.row_values(r) for r in range(sheet.nrows)]"),
              R"(['商品编码'] [['名称', '007', '=1+1', ' a\r\nb '], ['', '', '', ''], )"
              R"([0.13, -7.0, '', '_x0041_𠮷<&'], ['', 99999999.99, '#N/A', '']])");
    // An empty text and a null both come back as empty cells, and the error comes back as a plain
    // text.
    EXPECT_EQ(first_sheet(file), (CellRows{{"名称", "007", "=1+1", " a\r\nb "},
                                           {{}, {}, {}, {}},
                                           {0.13, -7, {}, "_x0041_𠮷<&"},
                                           {{}, 99999999.99, "#N/A", {}}}));
}

TEST_P(Writer, WritesTextsLongerThanARecord)
{
    // Each 𠮷 takes two UTF-16 units, so the text has 1 + 2 * 16,383 = 32,767, the most a cell may
    // hold. The leading "a" makes every pair begin at an odd position.
    CellRows rows{{"a" + QString("𠮷").repeated(16'383)}};
    // No text occurs twice: 0 and 2500 share the number but not the count of 货, giving "0" and
    // "货0".
    for (int number = 0; number < 3000; ++number)
        rows.push_back({QString("货").repeated(number % 7) + QString::number(number % 2500)});
    write_excel(file, "表", rows);

    EXPECT_EQ(ask_xlrd("sheet.col_values(0) == ['a' + '𠮷' * 16383]"
                       " + ['货' * (n % 7) + str(n % 2500) for n in range(3000)]"),
              "True");
    EXPECT_EQ(first_sheet(file), rows);
}

TEST_P(Writer, WritesAnEmptySheet)
{
    write_excel(file, "表", {});
    EXPECT_EQ(ask_xlrd("book.nsheets, sheet.nrows"), "1 0");
}

TEST_P(Writer, RefusesWhatTheFormatCannotHoldAndKeepsTheOldFile)
{
    const int max_rows = is_xls ? 65'536 : 1'048'576;
    const int max_columns = is_xls ? 256 : 16'384;
    const auto error_for = [&](const QString& name, const CellRows& rows) {
        return error_of([&] { write_excel(file, name, rows); });
    };
    write_bytes(file, "old");

    EXPECT_THAT(error_for("表", CellRows(max_rows + 1)), HasText("上限"));
    EXPECT_THAT(error_for("表", {CellRow(max_columns + 1)}), HasText("上限"));
    // One unit above the limit is refused, and the message counts rows and columns from one.
    EXPECT_THAT(error_for("表", {{1, QString(32'768, 'a')}}), HasText("第1行第2列"));
    EXPECT_THAT(error_for("表", {{std::numeric_limits<double>::infinity()}}), HasText("第1行"));
    for (const QString& name : QStringList{"", "a/b", "[a]", "'a", QString(32, 'a')})
        EXPECT_THAT(error_for(name, {}), HasText("名称无效"));
    EXPECT_THAT(error_of([&] { write_excel("missing/" + file, "表", {}); }), HasText(file));
    EXPECT_EQ(read_bytes(file), "old");
    // No temporary file may be left beside the old one.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{file});

    // Exactly the greatest number of rows is still accepted.
    CellRows tallest(max_rows);
    tallest.back() = {"末行"};
    write_excel(file, "表", tallest);
    EXPECT_EQ(Workbook(file).sheet(0).cell(max_rows - 1, 0), "末行");
}

// The upper-case XLSX checks that the writer ignores the case of the extension.
INSTANTIATE_TEST_SUITE_P(Formats, Writer, testing::Values("xls", "XLSX"),
                         [](const auto& test) { return test.param; });

} // namespace
} // namespace velmo
