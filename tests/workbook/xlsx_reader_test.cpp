/*
 * Feeds the reader packages spelled out as XML, to cover forms of texts, references and paths that
 * are valid but unusual, and contents it must refuse. xlsx_package() frames the rows and shared
 * strings, read() zips the package and gives the rows of its sheet, and error_for() gives the
 * message of a refusal.
 */
#include "core/files.h"
#include "workbook/cells.h"
#include "workbook/package.h"

#include <QDir>

namespace velmo {
namespace {

CellRows read(const Package& package)
{
    return rows_of(Workbook::from_bytes(zipped(package)).sheet("表"));
}

QString error_for(const Package& package)
{
    return error_of([&] { read(package); });
}

TEST(XlsxReader, ReadsTextsInEveryForm)
{
    // Runs are joined, and the space around a text stays only under xml:space='preserve'. Phonetic
    // text is left out. _x005F_ escapes an underscore, so _x005F_x000D_ gives the characters
    // _x000D_ and must not be decoded a second time.
    const Package package = xlsx_package(
        "<row><c t='s'><v>0</v></c><c t='s'><v>1</v></c>"
        "<c t='inlineStr'><v>0</v><is><t>a_x000D_&#10;_x005F_x000D_&amp;<![CDATA[<]]></t></is></c>"
        "<c t='str'><f>A1</f><v>007</v></c></row>",
        "<si><r><rPr><b/></rPr><t>\n 螺\n</t></r><r><t xml:space='preserve'> 丝 </t></r></si>"
        "<si><t>钉</t><rPh sb='0' eb='1'><t>dīng</t></rPh></si>");
    EXPECT_EQ(read(package), (CellRows{{"螺 丝 ", "钉", "a\r\n_x000D_&<", "007"}}));
}

TEST(XlsxReader, PlacesCellsWithAndWithoutReferences)
{
    // A cell without a reference follows the one before it, and a row without a number does the
    // same, so the second row here is row 4. Rows may come out of order, and A1 is given twice:
    // the later 5 replaces true. Z3 has only a style and does not widen the sheet.
    const Package package = xlsx_package(
        "<row r='3'><c r='B3'><v>1</v></c><c><v>2E-3</v></c><c r='Z3' s='1'/></row>"
        "<x:row xmlns:x='x'><x:c t='d'><x:v>2022-05-01T12:00:00Z</x:v></x:c></x:row>"
        "<row r='1'><c t='b'><v>true</v></c><c><f>A1</f><v/></c><c r='A1'><v>5</v></c></row>");
    EXPECT_EQ(read(package),
              (CellRows{{5, {}, {}}, {{}, {}, {}}, {{}, 1, 0.002}, {44682.5, {}, {}}}));
}

TEST(XlsxReader, FindsItsFilesHoweverTheyAreSpelled)
{
    Package package;
    // Turns xl/sheet.xml into XL\SHEET.XML, while the relationship now names /xl/./sheet.xml.
    for (auto [path, content] :
         xlsx_package("<row><c t='s'><v>0</v></c></row>", "<si><t>a</t></si>"))
        package[path.toUpper().replace('/', '\\')] = content.replace("'sheet", "'/xl/./sheet");
    EXPECT_EQ(read(package), CellRows{{"a"}});
}

TEST(XlsxReader, RefusesCellsThatMakeNoSense)
{
    // Rows count from one, which rules out A0, and XFE is one past the last column, XFD. The long
    // references would overflow a 32-bit number.
    for (const char* cell : {"<c t='s'><v>0</v></c>", "<c t='s'><v>-1</v></c>", "<c><v>1,5</v></c>",
                             "<c r='A0'><v>1</v></c>", "<c r='XFE1'><v>1</v></c>",
                             "<c r='A99999999999'/>", "<c r='ZZZZZZZZZ1'/>", "<c><v>1</v>"})
        EXPECT_THAT(error_for(xlsx_package("<row>" + QByteArray(cell) + "</row>")), HasText("损坏"))
            << cell;
}

TEST(XlsxReader, RefusesWhatWouldExhaustTimeOrMemory)
{
    // This one value would stretch the sheet to 2^34 cells, about 17 billion.
    EXPECT_THAT(error_for(xlsx_package("<row><c r='XFD1048576'><v>1</v></c></row>")),
                HasText("1048576行，16384列"));
    // Repeated rows pack into a small zip, so the size of the file says little about the work it
    // causes.
    EXPECT_THAT(error_for(xlsx_package(QByteArray("<row/>").repeated(3'000'000))), HasText("过大"));
    EXPECT_THAT(error_for(xlsx_package({}, "<si><t>" + QByteArray(1'000'000, 'a') + "</t></si>")),
                HasText("损坏"));
    // The runs are nested 200,000 deep and never closed.
    EXPECT_THAT(error_for(xlsx_package({}, "<si>" + QByteArray("<r>").repeated(200'000))),
                HasText("损坏"));
}

TEST(XlsxReader, ExpandsNoEntities)
{
    write_bytes("secret", "secret");
    const QByteArray external =
        "SYSTEM 'file://" + QDir().absoluteFilePath("secret").toUtf8() + "'";
    // An entity is refused whether it names a file or holds plain text. The file does exist, so
    // the refusal cannot come from a failed lookup.
    for (const QByteArray& definition : {external, QByteArray("'text'")}) {
        Package package = xlsx_package("<row><c t='str'><v>&e;</v></c></row>");
        package["xl/sheet.xml"].prepend("<!DOCTYPE worksheet [<!ENTITY e " + definition + ">]>");
        EXPECT_THAT(error_for(package), HasText("损坏"));
    }
}

TEST(XlsxReader, NoticesAChangedDigit)
{
    write_bytes("packed.xlsx", zipped(xlsx_package("<row><c><v>12345</v></c></row>")));
    // ZipFile stores without compression by default, so the digits stand in the file as they are
    // and can be replaced there.
    run_python("from zipfile import ZipFile\n"
               "with ZipFile('packed.xlsx') as packed, ZipFile('stored.xlsx', 'w') as stored:\n"
               "    for name in packed.namelist():\n"
               "        stored.writestr(name, packed.read(name))");
    EXPECT_EQ(first_sheet("stored.xlsx"), CellRows{{12345}});

    // The XML stays well formed and equally long, so only the checksum can reveal the change.
    write_bytes("stored.xlsx", read_bytes("stored.xlsx").replace("12345", "92345"));
    EXPECT_THAT(error_of([] { first_sheet("stored.xlsx"); }), HasText("损坏"));
}

} // namespace
} // namespace velmo
