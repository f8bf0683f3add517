/*
 * Writes small GBK files of classification entries, loads them into spbmall and reads the table
 * back. The cases cover which entries are kept, their order and numbering, the decoding of the
 * bytes, and that a failed load leaves the old rows in place. Two builders make the XML: one for
 * an entry, one that buries it under a chosen number of elements.
 */
#include "libraries/classification_file.h"
#include "library_support.h"

namespace velmo {
namespace {

constexpr auto file = paths::classification_file;

// The three arguments are filled in by number in one pass, so the keywords land before the flag.
// The blanks around the name have to reach the table unchanged.
QString entry(const QString& code, const QString& flag = "N", const QString& keywords = {})
{
    return QString("<E><SPBM>%1</SPBM><SPMC> 名 </SPMC><SPBMJC>简</SPBMJC><ZZSSL>13%</ZZSSL>"
                   "<GJZ>%3</GJZ><HZX>%2</HZX><PID/></E>")
        .arg(code, flag, keywords);
}

/// `item` inside the root and `groups` nested elements.
QString nested(const QString& item, int groups)
{
    return "<R>" + QString("<g>").repeated(groups) + item + QString("</g>").repeated(groups)
           + "</R>";
}

using ClassificationFile = DatabaseTest;

TEST_F(ClassificationFile, ReplacesTheTableWithTheEntriesThatAreNoSummaries)
{
    // Entry 5 is flagged "Y" and entry 6 " N" with a blank, and both are left out. The two entries
    // with code 10 both stay, and the ids run on without gaps.
    write_gbk(file, "<R>" + entry("2") + entry("5", "Y") + entry("6", " N") + entry("10", "N", "甲")
                        + entry("10", "N", "乙") + "</R>");
    load_classification(file, EntryOrder::AsInFile);
    EXPECT_THAT(query("SELECT * FROM spbmall"),
                ElementsAre("1|2| 名 |简|13%|NULL|N|NULL", "2|10| 名 |简|13%|甲|N|NULL",
                            "3|10| 名 |简|13%|乙|N|NULL"));

    // Codes sort as text, so "10" comes before "2", and equal codes keep their order in the file.
    load_classification(file, EntryOrder::ByCode);
    EXPECT_THAT(query("SELECT id, spbm, gjz FROM spbmall"),
                ElementsAre("1|10|甲", "2|10|乙", "3|2|NULL"));

    // The root, 61 groups and the entry take 63 levels.
    write_gbk(file, nested(entry("7"), 61)); // its values at the 64th level
    load_classification(file, EntryOrder::AsInFile);
    EXPECT_THAT(query("SELECT id, spbm FROM spbmall"), ElementsAre("1|7"));
}

TEST_F(ClassificationFile, IsGbkWhateverItDeclares)
{
    for (const QString declared : {"gbk", "GBK", "utf-8", "no-such-encoding"}) {
        const QString text = "<?xml version='1.0' encoding='" + declared + "'?>"
                             + entry("1", "N", "gbk#纸&amp;<![CDATA[<笔>]]><i/>尾");
        // The lone 0xFF byte is no GBK character and is dropped. Plain text, entity and CDATA are
        // joined, while the text behind the nested element is left out.
        write_bytes(file, to_gbk(text).replace('#', '\xFF'));
        load_classification(file, EntryOrder::AsInFile);
        EXPECT_THAT(query("SELECT gjz FROM spbmall"), ElementsAre("gbk纸&<笔>")) << declared;
    }
}

TEST_F(ClassificationFile, ABadFileLeavesTheTableAsItWas)
{
    run_sql("INSERT INTO spbmall(id, spbm) VALUES(7, 'old')");
    const auto load = [] { load_classification(file, EntryOrder::ByCode); };
    EXPECT_EQ(error_of(load),
              "spfwssflbm.xml文件不存在，请把此文件放在当前文件夹下，才能进行更新。");

    // A stray SPBM counts as the second code. The empty code is refused by the database itself,
    // after a good entry, so that load has to be undone as a whole.
    const std::pair<QString, QString> cases[] = {
        {"", "XML格式错误"},
        {"<R>" + entry("1"), "XML格式错误"},
        {entry("1", "Y"), "没有可用的编码"},
        {"<R>" + entry("1") + "<SPBM>2</SPBM></R>", "第2个编码缺少HZX"},
        {entry("1").remove("<PID/>"), "第1个编码缺少PID"},
        {"<R>" + entry("1") + entry("") + "</R>", "NOT NULL"},
        {nested(entry("1"), 62), "XML元素嵌套超过64层。"},
        {nested(entry("1"), 100'000), "XML元素嵌套超过64层。"},
    };
    for (const auto& [text, reason] : cases) {
        write_gbk(file, text);
        EXPECT_THAT(error_of(load), HasText(reason));
        EXPECT_THAT(query("SELECT id, spbm FROM spbmall"), ElementsAre("7|old"));
    }
}

} // namespace
} // namespace velmo
