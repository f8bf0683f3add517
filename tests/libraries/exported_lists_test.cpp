/*
 * Feeds lists as two other programs export them to four readers and compares the ImportResult and
 * the stored rows. The hx readers take lines split by "~~", the bw readers take XML. The fixture's
 * import() writes the bytes to one file, runs the reader on it and folds success and message into
 * a single string. The cases cover replaced namesakes, skipped rows, the nesting limit, and that a
 * failing list stores nothing.
 */
#include "libraries/customer_lists.h"
#include "libraries/product_lists.h"
#include "library_support.h"

namespace velmo {
namespace {

using Reader = ImportResult (*)(const QString&);

constexpr auto product_heading = "{商品编码}\r\n说明一\r\n说明二\r\n";
// The three line ends differ on purpose: CR, LF and CRLF each have to end a line, or the first
// customer would be taken for part of the heading.
constexpr auto customer_heading = "[客户编码]\r说明一\n说明二\r\n";
constexpr auto good_row = "<Row MC=' 纸 ' SL='0.13' GGXH='A4' JLDW='箱' DJ='2.5' SPFLBM='9' "
                          "SPFLBMPID='1060000000000000000' SYYHBZ='1' SLLX='3' YHZC='免税'/>";

// Seventeen fields, with the name at index 1, the code at 11 and the flag at 12. Fields that are
// not stored hold their own index, so a reader that picks the wrong one puts a telling number into
// the row.
QString hx_product(const QString& name, const QString& code, const QString& flag = "否")
{
    return "0~~" + name + "~~2~~3~~0.13~~A4~~箱~~2.5~~8~~9~~10~~" + code + "~~" + flag
           + "~~13~~免税~~3~~16\r\n";
}

QString product_data(const QString& rows)
{
    return "<Data TYPE='SPBIANMA'><SPXX>" + rows + "</SPXX></Data>";
}

class ExportedLists : public DatabaseTest
{
protected:
    ExportedLists()
    {
        // One code is listed twice with different short names. The rows expected below carry the
        // second one, "后".
        run_sql("INSERT INTO spbmall(spbm, spbmjc) VALUES('1060000000000000000', '先'), "
                "('1060000000000000000', '后')");
    }

    /// The result's message behind "+" for a success or "-" for a failure.
    static QString import(Reader read, const QByteArray& bytes)
    {
        write_bytes("list", bytes);
        const ImportResult result = read("list");
        return (result.is_success ? '+' : '-') + result.message;
    }
    static QString import(Reader read, const QString& text) { return import(read, to_gbk(text)); }
};

TEST_F(ExportedLists, ProductsOfHangxinReplaceTheirNamesakes)
{
    run_sql("INSERT INTO spbm(spmc, jldw) VALUES('纸', '旧')");
    // Blanks around name and code are dropped, and 106 is filled up with zeros to 19 digits. The
    // row without its last field has 16 fields and is skipped. The single "~" stays with the name
    // because the split takes the first two. " 是" with a blank does not count as yes, and the code
    // of 21 digits is cut to 19.
    EXPECT_EQ(import(read_hx_spbm, product_heading + hx_product(" 纸\t", " 106 ", "是")
                                       + hx_product("短行", "1").remove("~~16")
                                       + hx_product("~笔", "", " 是")
                                       + hx_product("墨", "123456789012345678901")),
              "+导入完成。\n如有重复，则替换。");
    EXPECT_THAT(query("SELECT * FROM spbm"),
                ElementsAre("2|纸|0.13|A4|箱|2.5|1060000000000000000|后|1|3|免税",
                            "3|~笔|0.13|A4|箱|2.5|||0|3|免税",
                            "4|墨|0.13|A4|箱|2.5|1234567890123456789||0|3|免税"));
}

TEST_F(ExportedLists, ProductsOfBaiwangComeInTwoLayouts)
{
    // The file is UTF-8 with a byte order mark although it declares gbk. An entry counts only if
    // one of its ZDYBZ values is exactly "1": "0" and " 1" are left out, and an empty one before
    // the "1" does no harm. Blanks inside the name are removed, and PID is stored as the code
    // without being filled up.
    const QString business =
        "\uFEFF<?xml version='1.0' encoding='gbk'?><business id='SPBM'><body>"
        "<BMXX><ZDYBZ>0</ZDYBZ><SPMC>分类</SPMC></BMXX><BMXX><ZDYBZ> 1</ZDYBZ></BMXX>"
        "<BMXX><ZDYBZ/><ZDYBZ>1</ZDYBZ><SPMC> 钢\t笔 </SPMC><ZZSSL>0.09</ZZSSL><GGXH/>"
        "<JLDW>支</JLDW><DJ>4</DJ><PID>106</PID><SYYHBZ>0</SYYHBZ><SLBZ>2</SLBZ></BMXX>"
        "</body></business>";
    EXPECT_EQ(import(read_bw_spbm, business.toUtf8()), "+读入完成");
    // Renaming SPFLBMPID leaves the row with SPFLBM alone, so the code falls back to its "9".
    // Unlike the other layout, this one keeps the blanks around a name.
    const QString older_row = QString(good_row).replace("SPFLBMPID", "X").replace(" 纸 ", "墨");
    EXPECT_EQ(import(read_bw_spbm, product_data(good_row + older_row)), "+读入完成");
    EXPECT_THAT(query("SELECT * FROM spbm"),
                ElementsAre("1|钢笔|0.09||支|4|106||0|2|",
                            "2| 纸 |0.13|A4|箱|2.5|1060000000000000000|后|1|3|免税",
                            "3|墨|0.13|A4|箱|2.5|9||1|3|免税"));
}

TEST_F(ExportedLists, ListsOfBaiwangAreReadAsTheyNestUpToSixtyFourLevels)
{
    /// A list whose innermost item stands in `groups` nested elements, below one or two levels.
    struct Nested
    {
        QString head;
        QString tag;
        QString item;
        QString tail;

        QString operator()(int groups) const
        {
            return head + QString('<' + tag + '>').repeated(groups) + item
                   + QString("</" + tag + '>').repeated(groups) + tail;
        }
    };
    // The outer element counts as level 1. With 62 groups the row or the flag is at level 64. The
    // customer head already takes two levels, so 61 groups reach the same depth.
    const Nested data{"<Data TYPE='SPBIANMA'>", "SPXX", good_row, "</Data>"};
    const Nested business{"<business id='SPBM'>", "BMXX", "<ZDYBZ>1</ZDYBZ><SPMC>笔</SPMC>",
                          "</business>"};
    const Nested customers{"<Data TYPE='KEHUBIANMA'><KHXX>", "G",
                           "<Row MC='甲' NSRSBH='' DZ='' YHZH=''/>", "</KHXX></Data>"};
    const QString no_products = "-文件格式错误。请选择正确的商品编码文件。";

    // Each group around a row, and each entry around a flag, collects it: here 62 times, each
    // replacing the one before under the next id. The item stands at the 64th level.
    EXPECT_EQ(import(read_bw_spbm, data(62)), "+读入完成");
    EXPECT_EQ(import(read_bw_spbm, business(62)), "+读入完成");
    EXPECT_EQ(import(read_bw_khbm, customers(61)), "+导入成功。\n如有重复，则替换。");
    // The first import uses ids 1 to 62 and leaves 62, the second goes on from 63 to 124. The
    // customer row is collected once, however many groups surround it, and gets id 1.
    const QStringList products{" 纸 |1060000000000000000|62", "笔||124"};
    EXPECT_EQ(query("SELECT spmc, spbm, id FROM spbm"), products);
    EXPECT_THAT(query("SELECT * FROM khbm"), ElementsAre("1|甲||||0"));

    // At the 65th level a list is refused before anything is stored.
    EXPECT_EQ(import(read_bw_spbm, data(63)), no_products);
    EXPECT_EQ(import(read_bw_spbm, business(63)), no_products);
    // Nesting this deep has to meet the same limit, not the end of the call stack.
    EXPECT_EQ(import(read_bw_spbm, data(100'000)), no_products);
    EXPECT_EQ(import(read_bw_khbm, customers(62)), "-文件格式错误，请选择正确的客户编码文件。");
    EXPECT_EQ(query("SELECT spmc, spbm, id FROM spbm"), products);
    EXPECT_THAT(query("SELECT * FROM khbm"), ElementsAre("1|甲||||0"));
}

TEST_F(ExportedLists, BothProgramsGiveTheSameCustomers)
{
    // The entry named 自动保存 is skipped, as is the third line, which has five fields. The last line
    // has six and is enough, even with three of them empty.
    const QString hx = QString(customer_heading)
                       + "1~~东方商贸~~DFSM~~91AB~~东路1号 010-123~~东路支行 622~~备注\n"
                         "2~~自动保存~~~~~~~~~~\n3~~北方短行~~BFDH~~91CD~~\n4~~南方商店~~NF~~~~~~";
    // Rows count only inside the last KHXX, at any depth there: the one in the first KHXX and the
    // one outside are ignored. Blanks around the name are dropped.
    const QString bw =
        "<Data TYPE='KEHUBIANMA'>"
        "<KHXX><Row MC='旧名称' NSRSBH='' DZ='' YHZH=''/></KHXX><KHXX>"
        "<Row MC=' 东方商贸 ' NSRSBH='91AB' DZ='东路1号 010-123' YHZH='东路支行 622'/>"
        "<G><Row MC='南方商店' NSRSBH='' DZ='' YHZH=''/></G></KHXX>"
        "<Row MC='外面' NSRSBH='' DZ='' YHZH=''/></Data>";
    for (const auto& [read, text] : {std::pair{&read_hx_khbm, hx}, std::pair{&read_bw_khbm, bw}}) {
        // Ids start at 1 again after the clearing, so both readers can be held to the same rows.
        Database().clear_table("khbm");
        EXPECT_EQ(import(read, text), "+导入成功。\n如有重复，则替换。");
        EXPECT_THAT(
            query("SELECT * FROM khbm"),
            ElementsAre("1|东方商贸|91AB|东路1号 010-123|东路支行 622|0", "2|南方商店||||0"));
    }
}

TEST_F(ExportedLists, ABadListGivesItsMessageAndStoresNothing)
{
    const QString product = product_heading + hx_product("纸", "1");
    const QString customer = QString(customer_heading) + "1~~甲~~~~~~~~\n";
    const QString no_customers = "文件格式错误，请选择正确的客户编码文件。";
    const QString no_products = "文件格式错误。请选择正确的商品编码文件。";
    // Only the name 坏 is refused, so a good product can be written first and has to be undone.
    refuse("INSERT ON spbm WHEN new.spmc = '坏'");

    // Most of the broken lists start with a good row, which shows that a late error stores
    // nothing. An empty line also counts as a line without a separator. The product reader quotes
    // the faulty line, cut to 80 characters and "…", while the customer reader quotes nothing.
    const std::tuple<Reader, QString, QString> cases[] = {
        {read_hx_spbm, customer, "您选择的是客户编码，请重新选择。"},
        {read_hx_spbm, product + "完", "没有双波浪线的分隔符，导入失败。完"},
        {read_hx_spbm, product + "\r\n", "没有双波浪线的分隔符，导入失败。"},
        {read_hx_spbm, product + QString("完").repeated(1000),
         "没有双波浪线的分隔符，导入失败。" + QString("完").repeated(80) + "…"},
        {read_hx_spbm, product_heading, "未读取到数据。"},
        {read_hx_spbm, product + hx_product("坏", "1"), "read_hx_sp error:\nrefused"},
        {read_bw_spbm, "<business id='KHBM'/>", "商品编码文件格式错误，你选择的可能是客户编码。"},
        {read_bw_spbm, "<Data TYPE='KEHUBIANMA'/>", "错误，您选择的可能是客户编码。"},
        {read_bw_spbm, "<Other/>", no_products},
        {read_bw_spbm, product_data(good_row + QString("<Row/>")), no_products},
        {read_bw_spbm, product_data(""), "未读取到数据。"},
        {read_bw_spbm, "<business/>", "read_bw_sp error:\n元素business缺少属性id。"},
        {read_bw_spbm, product_data(good_row + QString(good_row).replace(" 纸 ", "坏")), "refused"},
        {read_hx_khbm, customer.mid(1), no_customers},
        {read_hx_khbm, customer + "完", "没有双波浪线的分隔符，导入失败。"},
        {read_hx_khbm, customer_heading, "未读取到数据。"},
        {read_bw_khbm, product_data(good_row), no_customers},
        {read_bw_khbm, "<Data TYPE='KEHUBIANMA'/>", "read_bw_khbm error:缺少元素KHXX。"},
        {read_bw_khbm, "<Data TYPE='KEHUBIANMA'><KHXX><Row MC='甲' NSRSBH='' DZ=''/></KHXX></Data>",
         "read_bw_khbm error:元素Row缺少属性YHZH。"},
    };
    for (const auto& [read, text, message] : cases)
        EXPECT_EQ(import(read, text), '-' + message) << text;
    EXPECT_EQ(import(read_hx_khbm, to_gbk(customer).append('\xFF')),
              "-read_hx_khbm error:文件不是GBK编码。");
    // One query covers both tables after all the cases, since any row that slipped through would
    // still be there.
    EXPECT_THAT(query("SELECT id FROM spbm UNION SELECT id FROM khbm"), IsEmpty());
}

} // namespace
} // namespace velmo
