/*
 * Feeds get_kp_res() result files in GBK and compares the code and text that it reads from them.
 * The cases cover two forms, tagged return codes and comma-separated lines, and which entry counts
 * when a file holds several.
 */
#include "batch/result_file.h"
#include "core/encoding.h"
#include "core/files.h"
#include "support/testing.h"

namespace velmo {
namespace {

constexpr auto no_result = "获取开票结果文件：r.txt的开票结果失败！";

struct Case
{
    QString content;
    int code;
    QString text;
};

void check(std::initializer_list<Case> cases)
{
    for (const auto& [content, code, text] : cases) {
        // Names the content in a failure, as all cases share these lines.
        SCOPED_TRACE(content);
        write_bytes("r.txt", to_gbk(content));
        const BatchResult result = get_kp_res("r.txt");
        EXPECT_EQ(result.code, code);
        EXPECT_EQ(result.text, text);
    }
}

QString reply(const QString& code, const QString& message)
{
    return QString("<RETURNCODE>%1</RETURNCODE>\r\n<RETURNMSG>%2</RETURNMSG>").arg(code, message);
}

TEST(ResultFile, ReadsReturnCodes)
{
    // A "0000" wins over an earlier "9" and gives 1. A "9" also gives 1 if its message says that
    // the invoice was already issued.
    check({
        {reply("9", "当前单据已开具") + reply("0000", "成功") + reply("0000", "又"), 1, "成功"},
        {reply("9", "甲") + reply("9", "已成功填开发票，乙") + reply("9", "丙"), 1,
         "已成功填开发票,乙"},
        {reply("9", "当前单据已开具"), 1, "当前单据已开具"},
        {reply("9", "甲") + reply(" 0000", " 乙\r\n&amp; "), 0, " 乙\n&amp; "},
        {"<RETURNCODE>0000</RETURNCODE>开具结果:1", 0, no_result},
    });
}

TEST(ResultFile, ReadsResultLines)
{
    // An issued line wins over failures around it; among failures the last one counts. The long
    // reason has (5 << 20) / 2 characters, which at two GBK bytes each make 5 MiB.
    check({
        {"开具结果：1,普通发票， 44,01　\r开具结果:0,开具失败原因:重复", 1, "44,01"},
        {"开具结果:0\r\n开具结果:1,发票,甲\r\n开具结果:1,发票,乙", 1, "甲"},
        {"开具结果:0,开具失败原因:甲\n开具结果:3,开具失败原因: 乙\n完", 3, "乙"},
        {"开具结果:0,开具失败原因:已成功填开", 1, "该单据已成功填开过发票，不可重复开具！"},
        {"开具结果 1,发票,甲", 1, "甲"},
        {"开具结果:１,发票,甲", 1, "甲"},
        {"开具结果:２,开具失败原因:甲", 2, "甲"},
        {"开具结果:0,开具失败原因:", 0, ""},
        {"开具结果:4,开具失败原因:" + QString("因").repeated((5 << 20) / 2), 4,
         QString("因").repeated((5 << 20) / 2)},
        {" 开具结果:0,存在未上传发票 ", 0, "开具结果:0,存在未上传发票"},
        {"开具结果: 1,开具结果:0", 0, no_result},
        {"开具结果:", 0, no_result},
        {"\r\n", 0, no_result},
    });
}

TEST(ResultFile, DropsStrayBytesButThrowsWhenUnreadable)
{
    // 0xFF begins no GBK character; once it is dropped, the line reads "开具结果:1,发票,甲".
    write_bytes("r.txt", to_gbk(u"开具结果:") + '\xFF' + to_gbk(u"1,发票,甲"));
    EXPECT_EQ(get_kp_res("r.txt"), (BatchResult{1, "甲"}));
    EXPECT_THROW(get_kp_res("missing.txt"), Error);
}

} // namespace
} // namespace velmo
