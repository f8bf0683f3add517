/*
 * Writes a workbook with Python's xlwt and checks how its cells come back as typed values.
 */
#include "legacy/read_excel.h"
#include "support/testing.h"

namespace velmo::legacy {
namespace {

TEST(ReadExcel, GivesWholeNumbersAsIntegers)
{
    EXPECT_EQ(read_excel("表.xls"), std::nullopt);

    run_python("import xlwt\n"
               "book = xlwt.Workbook()\n"
               "book.add_sheet('a')\n"
               "sheet = book.add_sheet('b')\n"
               "for column, value in enumerate(['007', None, -3.0, 2.5, 1.26e-19]):\n"
               "    sheet.write(0, column, value)\n"
               "book.save('表.xls')");
    // The first sheet is the default and is empty, which differs from the nullopt of a missing
    // file.
    EXPECT_EQ(read_excel("表.xls"), ValueRows());
    // Text "007" keeps its zeros, and 1.26e-19 comes back as 1.3e-19.
    EXPECT_EQ(read_excel("表.xls", 1),
              (ValueRows{{QString("007"), QString(), qint64(-3), 2.5, 1.3e-19}}));
}

} // namespace
} // namespace velmo::legacy
