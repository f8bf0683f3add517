/*
 * Runs whole batches over real folders, with the passing of time replaced by calls into the test.
 * run_batch() offers a file from the pool in the import folder and sleeps; the sleep function
 * counts that sleep and lets the test act as the issuing program, which takes the file and leaves
 * a result. The run then reads the result and decides whether to go on, offer the file again or
 * end. Tests compare the returned text, the log and places(). The log, the taken names and the
 * stop flag carry over from one run() to the next, but the counters do not.
 */
#include "batch/batch_run.h"
#include "batch/folders.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/paths.h"
#include "issuing_program.h"
#include "support/special_files.h"
#include "support/testing.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <memory>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

constexpr auto done = "全部xml文件已经导入完成，请检查。";
constexpr auto stopped = "请检查实际开票情况，“单张发票导入”文件夹中，为剩余未开票的xml。";
constexpr auto first = "1-甲.有限.xml";
constexpr auto second = "2-乙.xml";

const Places none_issued{.pool = {first, second}};
const Places first_issued{.pool = {second}, .backups = {first}};
const Places both_issued{.backups = {first, second}};

/// No time passes: the outside world acts while the run believes that it sleeps.
class Batch : public testing::Test
{
protected:
    // The files are created in the reverse of their name order, so that the order of creation
    // cannot pass for sorting.
    Batch() { put_files(paths::pool, {second, first}); }

    QString run(const std::function<void()>& on_poll, const std::function<void()>& on_pause = {})
    {
        // Answers are chosen by the poll count, so it has to start again with each run.
        polls = pauses = 0;
        const auto sleep = [&](std::chrono::milliseconds time) {
            // One second is a poll for the offered file and five seconds a pause after an offline
            // refusal; any other sleep fails the test.
            EXPECT_THAT(time, testing::AnyOf(1s, 5s));
            ++(time == 1s ? polls : pauses);
            // The counter is raised first, so an action sees 1 at the first poll.
            if (const auto& action = time == 1s ? on_poll : on_pause)
                action();
        };
        return run_batch({[this](const QString& text) { log << text; }, sleep, end});
    }

    /// The issuing program gives these answers in turn, and the last one ever after.
    QString run_with_answers(const QStringList& answers)
    {
        // With three answers, polls 1 to 3 use them in order and poll 4 uses the third again. A
        // file is taken at each poll, so an answer belongs to one handover.
        return run([&] { taken << take_import_file(answers.value(polls - 1, answers.last())); });
    }

    std::atomic<bool> end = false;
    QStringList log;
    QStringList taken;
    int polls = 0;
    int pauses = 0;
};

TEST_F(Batch, IssuesThePoolInNameOrder)
{
    put_files(paths::imports, {"old.xml"});
    put_files("导入文件/sub", {"b.txt"}); // an entry that stays must not end the wait

    EXPECT_EQ(run_with_answers({issued_answer}), done);
    EXPECT_THAT(taken, ElementsAre(first, second));
    EXPECT_EQ(places(), (Places{.imports = {"sub"}, .backups = {first, second}}));
    EXPECT_THAT(list_folder("导入文件/sub"), testing::IsEmpty());
    EXPECT_EQ(list_folder(paths::results).size(), 2);

    const QString path = QDir::currentPath() + "/单张发票导入/" + first;
    // The first 14 lines cover the preparation and the first invoice; the second one's lines
    // follow them.
    EXPECT_THAT(log.mid(0, 14),
                ElementsAre("开始导入：", "检测文件夹是否存在。", "清空导入文件",
                            "正在删除：old.xml", "删除完成。", "正在删除：b.txt", "删除完成。",
                            "xml文件库检查。", "开始导入。", "判断文件是否存在:" + path,
                            "开始导入:" + path, "等待时间：1秒", "开票结果判断",
                            "开票成功，开始下一个。\n" + QString(100, '-')));
}

TEST_F(Batch, WithNothingToIssueNewFilesAreSpared)
{
    QDir(paths::pool).removeRecursively();
    put_files(paths::imports, {first});
    EXPECT_EQ(run({}), "单张发票导入文件夹不存在xml文件。");
    // The log has no line about emptying the import folder: with an empty pool the run ends before
    // that step, and the file there survives.
    EXPECT_THAT(log, ElementsAre("开始导入：", "检测文件夹是否存在。", "xml文件库检查。"));

    put_files(paths::pool, {"a.txt"});
    EXPECT_EQ(run({}), "获取xml文件失败，导入文件夹可能存在其他格式的文件。");
    EXPECT_EQ(log.last(), "判断文件是否存在:None");
    EXPECT_EQ(places(), (Places{.pool = {"a.txt"}, .imports = {first}}));
}

TEST_F(Batch, WhatCannotBeHandedOverIsNamedOnceAndStays)
{
    // Whatever the issuing program would take goes from the import folder.
    put_files(paths::imports, {"OLD.XML", "note.txt"});
    create_file_named("导入文件/\xB1\xFB.xml"); // GBK, through a share
    // The name is kept as bytes because it is not UTF-8 and could not make the way through a
    // QString and back.
    const std::string foreign = "单张发票导入/0\xBC\xD7_kp.xml";
    create_file_named(QByteArray::fromStdString(foreign));
    // Four characters and a byte, and two bytes: two files, named apart.
    create_file_named("单张发票导入/\\xbc\xFF.xml");
    create_file_named("单张发票导入/\xBC\xFF.xml");
    ASSERT_TRUE(QFile::link("nowhere.xml", "单张发票导入/b.xml"));
    ensure_folder("单张发票导入/x.xml");

    // Both good files are issued, yet the closing text is not the one for a finished pool, because
    // other entries remain in it.
    EXPECT_EQ(run_with_answers({issued_answer}),
              "获取xml文件失败，导入文件夹可能存在其他格式的文件。");
    EXPECT_THAT(taken, ElementsAre(first, second));
    EXPECT_THAT(log.mid(3, 5),
                ElementsAre("正在删除：OLD.XML", "正在删除：note.txt", "正在删除：\\xb1\\xfb.xml",
                            "删除完成。", "xml文件库检查。"));
    EXPECT_FALSE(std::filesystem::exists("导入文件/\xB1\xFB.xml"));
    const QString pool = QDir::currentPath() + "/单张发票导入/";
    const QString not_text = "文件名不是 UTF-8，已跳过：" + pool;
    // A backslash in a name is doubled and a stray byte is written as \x and its value. So the
    // typed "\xbc" shows as "\\xbc" and the byte 0xBC as "\xbc", and the two files stay distinct.
    const QStringList passed_by = {not_text + "0\\xbc\\xd7_kp.xml", not_text + "\\\\xbc\\xff.xml",
                                   "链接指向的文件不存在，已跳过：" + pool + "b.xml",
                                   "这是文件夹，不是文件，已跳过：" + pool + "x.xml",
                                   not_text + "\\xbc\\xff.xml"};
    // The order is that of the bytes: "0", the backslash, "b", "x" and then 0xBC.
    EXPECT_EQ(log.mid(9, 5), passed_by);
    // The pool is looked through again after an invoice, which must not repeat these lines.
    for (const QString& line : passed_by)
        EXPECT_EQ(log.count(line), 1) << line;
    // places() shows neither undecodable names nor dangling links, so the file system is asked
    // directly.
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_TRUE(std::filesystem::is_symlink("单张发票导入/b.xml"));
    EXPECT_EQ(places(), (Places{.pool = {"x.xml"}, .backups = {first, second}}));
}

TEST_F(Batch, ANameIsHandedOverAsItIsAndShownOnOneLine)
{
    const QString names[] = {"3-丙\n丁.xml", "4-a\\b.xml"};
    put_files(paths::pool, {names[0], names[1]});

    EXPECT_EQ(run_with_answers({issued_answer}), done);
    EXPECT_THAT(taken, ElementsAre(first, second, names[0], names[1]));
    const QString pool = QDir::currentPath() + "/单张发票导入/";
    EXPECT_THAT(log, testing::IsSupersetOf({"开始导入:" + pool + "3-丙\\x0a丁.xml",
                                            "开始导入:" + pool + "4-a\\\\b.xml"}));
    // The success line has a line break of its own before the dashes; a break from a file name
    // must not reach the log.
    for (const QString& line : log.filter("\n"))
        EXPECT_TRUE(line.startsWith("开票成功")) << line;
}

QString absolute(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

constexpr auto other_file_system = "这是另一个文件系统的文件夹，已跳过：";

TEST_F(Batch, AFolderOfAnotherFileSystemInTheImportFolderIsNamedAndKept)
{
    // These belong to the program's folder. When that folder is bound inside the import folder,
    // emptying which went into it would delete them.
    write_bytes("velmo.ini", "kept");
    put_files("历史单张发票数据", {"0001-甲.xml"});
    for (const bool is_program_folder : {false, true}) {
        SCOPED_TRACE(is_program_folder ? "the program's folder, bound there" : "a memory disk");
        const std::unique_ptr<Mount> mount =
            is_program_folder ? std::unique_ptr<Mount>(new BoundFolder(".", "导入文件/m"))
                              : std::unique_ptr<Mount>(new SmallDisk("导入文件/m", 64));
        if (!mount->is_mounted())
            GTEST_SKIP() << "this system lets no test mount a file system: " << mount->refusal();
        // Written through the bound folder, these files would land in the program's own folder.
        if (!is_program_folder)
            put_files("导入文件/m/sub", {"old.xml", "note.txt"});
        // The round before moved the invoices to the backups and filled the log, so both are set
        // back here.
        put_files(paths::pool, {first, second});
        QDir(paths::backups).removeRecursively();
        log.clear();

        EXPECT_EQ(run_with_answers({issued_answer}), done);
        EXPECT_EQ(log.count(other_file_system + absolute("导入文件/m")), 1) << log.join('\n');
        EXPECT_EQ(places(), (Places{.imports = {"m"}, .backups = {first, second}}));
        if (!is_program_folder) {
            EXPECT_THAT(list_folder("导入文件/m/sub"), ElementsAre("note.txt", "old.xml"));
        }
        EXPECT_EQ(read_bytes("velmo.ini"), "kept");
        EXPECT_THAT(list_folder("历史单张发票数据"), ElementsAre("0001-甲.xml"));
    }
}

TEST_F(Batch, MovingPassesByAFolderOfAnotherFileSystem)
{
    SmallDisk in_pool(paths::pool + QString("/m"), 64);
    // The mounted folder has a name ending in ".xml", so that a choice by name alone would take it
    // for an invoice.
    SmallDisk in_imports(paths::imports + QString("/n.xml"), 64);
    if (!in_pool.is_mounted() || !in_imports.is_mounted())
        GTEST_SKIP() << "this system lets no test mount a file system: " << in_pool.refusal();
    put_files("单张发票导入/m", {"x.xml"});
    put_files("导入文件/n.xml", {"y.xml"});
    put_files(paths::imports, {"c.xml"});

    QStringList lines;
    EXPECT_TRUE(fill_pool([&](const QString& line) { lines << line; }));
    EXPECT_THAT(lines, ElementsAre(other_file_system + absolute("导入文件/n.xml"),
                                   other_file_system + absolute("单张发票导入/m")));
    // The constructor's two files are gone from the pool: fill_pool() replaces what was there with
    // the import folder's files, here c.xml. The mounted folders stay on both sides.
    EXPECT_EQ(places(), (Places{.pool = {"c.xml", "m"}, .imports = {"n.xml"}}));
    EXPECT_THAT(list_folder("单张发票导入/m"), ElementsAre("x.xml"));
    EXPECT_THAT(list_folder("导入文件/n.xml"), ElementsAre("y.xml"));
}

TEST_F(Batch, AResultThatIsNoPlainFileIsPassedByAndNamedOnce)
{
    ensure_folder(paths::results);
    const Fifo fifo("pipe");
    const QString link = absolute("回写文件/1-甲.有限_开票结果.xml");
    // The link has the name of the XML result file, which is looked for before the text one.
    ASSERT_TRUE(QFile::link(absolute("pipe"), link));

    QString last;
    // Opening a pipe for reading can block until a writer comes. The time limit turns that into a
    // failure, and release() is there to free a run that hangs.
    EXPECT_TRUE(ends_within(
        10s, [&] { last = run_with_answers({issued_answer}); }, [&] { fifo.release(); }));
    EXPECT_EQ(last, done); // from the text that the issuing program wrote beside it
    EXPECT_EQ(log.count("不是普通文件，已跳过：" + link), 1) << log.join('\n');
    EXPECT_EQ(places(), both_issued);
}

TEST_F(Batch, AFileThatWasNotIssuedReturnsToThePool)
{
    // A null answer moves the file to the backups without a result, and the run has to bring it
    // back to the pool.
    EXPECT_EQ(run_with_answers({QString()}), "开票异常，错误：未找到开票结果文件。");
    EXPECT_EQ(places(), none_issued);
    // This run issues the first file and has the second refused, so the next run starts with the
    // second alone. Its reason of 501 characters is cut to 500 and an ellipsis.
    EXPECT_EQ(run_with_answers({issued_answer, refusal_answer("税号有误")}), "开票异常，税号有误");
    EXPECT_EQ(run_with_answers({refusal_answer(QString(501, u'因'))}),
              "开票异常，" + QString(500, u'因') + "…");
    EXPECT_EQ(places(), first_issued);
}

TEST_F(Batch, TheXmlResultFileComesFirst)
{
    ensure_folder(paths::results);
    write_file(refusal_answer("甲"), "回写文件/1-甲.有限_开票结果.xml");
    // The issuing program's text file says that the invoice was issued, but the refusal in the XML
    // file decides.
    EXPECT_EQ(run_with_answers({issued_answer}), "开票异常，甲");
}

TEST_F(Batch, AnUnknownResultEndsTheRunAndIsNotTriedAgain)
{
    // Results other than 0 and 1 leave it open whether an invoice exists. The file therefore stays
    // in the backups, and the next run begins with the second one.
    EXPECT_EQ(run_with_answers({refusal_answer("存在未上传发票", 2)}),
              "开票异常，1-甲.有限.xml的开具结果为2：存在未上传发票");
    EXPECT_EQ(places(), first_issued);
    EXPECT_EQ(run_with_answers({refusal_answer(QString(501, u'因'), 9)}),
              "开票异常，2-乙.xml的开具结果为9：" + QString(500, u'因') + "…");
    EXPECT_EQ(places(), both_issued);
}

TEST_F(Batch, SitsOutEveryOfflineLimit)
{
    // The first file is refused five times and issued at the sixth try; the second is issued at
    // once. If a reason names both the time limit and missing uploads, the time limit is reported.
    // In the fifth the phrase stands after 600 characters, so the search must cover the whole
    // reason and not the shortened text.
    EXPECT_EQ(
        run_with_answers(
            {refusal_answer("[离线发票累计金额超限]"), refusal_answer("超过离线开票限定金额"),
             refusal_answer("存在未上传发票,离线开票时间超限"), refusal_answer("存在未上传发票"),
             refusal_answer(QString(600, u'因') + "离线开票时间超限"), issued_answer}),
        done);
    EXPECT_THAT(log.filter("等待5秒"),
                ElementsAre("离线发票累计金额超限，等待5秒。", "离线发票累计金额超限，等待5秒。",
                            "离线开票时间超限，等待5秒。", "存在未上传发票，等待5秒。",
                            "离线开票时间超限，等待5秒。"));
    EXPECT_EQ(pauses, 5);
    EXPECT_EQ(places(), both_issued);
}

TEST_F(Batch, GivesUpAfterAHundredOfflineRefusalsInAll)
{
    const QString offline = refusal_answer("存在未上传发票");
    // The refusals are counted over the whole run, not per file: two for the first file and 98 for
    // the second make 100. An issued invoice in between does not reset the count.
    EXPECT_EQ(run_with_answers({offline, offline, issued_answer, offline}),
              "发票离线限额超限，第100次导入失败，请打开发票查询，点击“手动发票上传”。");
    EXPECT_EQ(pauses, 100);
    EXPECT_EQ(taken.count(second), 98);
    EXPECT_EQ(places(), first_issued);
}

TEST_F(Batch, TimesOutUnlessTheFileGoesInTheLastSecond)
{
    // The first file goes at poll 301, the last one allowed. The second is never taken and uses up
    // polls 302 to 602, hence 2 * 301 in all.
    EXPECT_EQ(run([this] {
                  if (polls == 301)
                      take_import_file(issued_answer);
              }),
              "开票异常，开具发票超时，请确认是否点击了批量开具，或网络连接是否正常。\n "
              "您可等待发票上传完成后，再次执行。");
    EXPECT_EQ(polls, 2 * 301);
    EXPECT_EQ(log.count("等待时间：301秒"), 2);
    EXPECT_EQ(places(), first_issued);
}

TEST_F(Batch, AStopWithdrawsTheFileOnOffer)
{
    // The stop comes while the file is still in the import folder, so the run must take it back
    // before the issuing program can.
    EXPECT_EQ(run([this] { end = polls == 2; }), stopped);
    EXPECT_THAT(log.mid(log.size() - 3),
                ElementsAre("等待时间：2秒", "恢复xml到导入文件夹。", "开票结果判断"));
    EXPECT_EQ(places(), none_issued);
}

TEST_F(Batch, AfterAStopNothingMoreIsHandedOver)
{
    // The stop comes in the pause after an offline refusal. The file is already back in the pool
    // then and must not be offered a second time.
    EXPECT_EQ(
        run([] { take_import_file(refusal_answer("存在未上传发票")); }, [this] { end = true; }),
        stopped);
    EXPECT_EQ(log.filter("开始导入:").size(), 1);
    EXPECT_EQ(places(), none_issued);

    // The flag is still set from the run before and would stop the next one at once.
    end = false;
    EXPECT_EQ(run([this] {
                  // Stop and issue fall into the same poll. The issued invoice still counts and
                  // stays in the backups, but the second file is not offered.
                  end = true;
                  take_import_file(issued_answer);
              }),
              stopped);
    EXPECT_THAT(log.last(), HasText("开票成功"));
    EXPECT_EQ(places(), first_issued);
}

TEST_F(Batch, AFailureIsReportedAndLeavesNothingOnOffer)
{
    // An exception from inside the wait ends the run as a reported error, and the offered file
    // goes back to the pool.
    EXPECT_EQ(run([] { throw Error("故障"); }), "开票异常，故障");
    EXPECT_EQ(places(), none_issued);

    // The issuing program is set up with another backup folder.
    EXPECT_THAT(run([] { move_file(QDir(paths::imports).filePath(first), "elsewhere.xml"); }),
                testing::AllOf(HasText("开票异常，"), HasText(first)));

    // A pool that cannot be listed is not an empty one.
    EXPECT_THAT(run([] {
                    // The second file is issued, and then the pool vanishes before the run looks
                    // for the next one. The run must report the folder and not claim that all
                    // files are done.
                    take_import_file(issued_answer);
                    QDir(paths::pool).removeRecursively();
                }),
                testing::AllOf(HasText("开票异常，"), HasText(paths::pool)));
}

} // namespace
} // namespace velmo
