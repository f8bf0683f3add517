/*
 * Checks how failures, questions and background work reach the user. Guarded calls turn a throw
 * into false and a message box, while a job's throw comes back as its final report. The fixture
 * gathers the boxes, and take_messages hands them over and empties the store, so each check sees
 * what came since the last one. Dialog answers are prepared before the dialogs open. Tests that
 * use window() call start() first; guard and the dialogs are run without it.
 */
#include "core/files.h"
#include "support/window_fixture.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QDir>
#include <QSemaphore>

#include <atomic>

namespace velmo {
namespace {

using testing::ElementsAre;
using Commands = WindowTest;

TEST_F(Commands, GuardShowsRefusalsBareAndFailuresBehindThePrefix)
{
    EXPECT_TRUE(guard(nullptr, "save error:", [] {}));
    EXPECT_FALSE(guard(nullptr, "save error:", [] { throw Refusal("请先选择。"); }));
    EXPECT_FALSE(guard(nullptr, "save error:", [] { throw Error("磁盘已满"); }));
    EXPECT_FALSE(guard(nullptr, [] { throw Error("磁盘已满"); }));
    // Without a prefix an Error also names the source file that threw it; with one, its bare text
    // follows the prefix.
    EXPECT_THAT(take_messages(),
                ElementsAre("请先选择。", "save error:磁盘已满", HasText("commands_test.cpp")));
}

TEST_F(Commands, GuardsCutAFailuresTextButNoRefusal)
{
    // A refusal may be a long list, and is the program's own; a failure may quote a whole reply.
    const QString list = QString("名称\n").repeated(400);
    // One 页😀 is two characters but three UTF-16 units. The 250 pairs kept below are 500 characters
    // or 750 units, and no surrogate pair is split.
    const QString reply = QString("页😀").repeated(400);
    const QString shown = QString("页😀").repeated(250) + "…";
    EXPECT_FALSE(guard(nullptr, "save error:", [&] { throw Refusal(list); }));
    EXPECT_FALSE(guard(nullptr, "save error:", "!", [&] { throw Error(reply); }));
    EXPECT_FALSE(guard(nullptr, [&] { throw std::runtime_error(reply.toStdString()); }));
    // The suffix stands after the ellipsis and the prefix takes nothing from the 500 characters,
    // so the cut applies to the failure's own text.
    EXPECT_THAT(take_messages(),
                ElementsAre(list, "save error:" + shown + '!', "Exception: " + shown));

    start();
    std::vector<WorkerReport> reports;
    for (const auto& failing :
         std::vector<Job>{[&](const Reporter&) -> WorkerReport { throw Refusal(list); },
                          [&](const Reporter&) -> WorkerReport { throw Error(reply); }}) {
        window().start_job(failing, [&](const WorkerReport& report) { reports.push_back(report); });
        // Waiting inside the loop ends one job before the next starts, as start_job refuses a
        // second one.
        wait_for_jobs();
    }
    ASSERT_THAT(reports, testing::SizeIs(2));
    EXPECT_EQ(reports[0].text, list);
    EXPECT_TRUE(reports[1].text.startsWith("Error: " + shown + " (commands_test.cpp:"))
        << reports[1].text;
}

TEST_F(Commands, DialogsGiveTheAnswerOrNothing)
{
    write_bytes("清单.xls", "x");
    answer_box(QMessageBox::Yes);
    answer_input("甲\n乙");
    answer_file("清单.xls");
    answer_file("新.xls");
    EXPECT_TRUE(confirm(nullptr, "问", "删除?"));
    EXPECT_EQ(ask_lines(nullptr, "问", "名称"), "甲\n乙");
    EXPECT_EQ(ask_file_to_open(nullptr, "开", ".", "*.xls"), QDir::current().filePath("清单.xls"));
    EXPECT_EQ(ask_file_to_save(nullptr, "存", "清单.xls", "*.xls"),
              QDir::current().filePath("新.xls"));

    // The prepared answers are used up, so each dialog returns its own form of no answer: false,
    // nullopt or an empty path.
    EXPECT_FALSE(confirm(nullptr, "问", "删除?"));
    EXPECT_EQ(ask_text(nullptr, "问", "名称", "甲"), std::nullopt);
    EXPECT_EQ(ask_file_to_open(nullptr, "开", ".", "*.xls"), "");
}

TEST_F(Commands, WorkerRunsOneJobAtATimeAndAlwaysReportsItsEnd)
{
    start();
    std::vector<WorkerReport> reports;
    const ReportHandler record = [&](const WorkerReport& report) { reports.push_back(report); };
    const Job failing = [](const Reporter&) -> WorkerReport { throw Refusal("模板为空。"); };

    window().start_job(
        [](const Reporter& report) {
            report({ReportCode::Notice, "第1步"});
            return WorkerReport{ReportCode::Finished, "完成"};
        },
        [&](const WorkerReport& report) {
            record(report);
            // By the time the final report is handled the worker is free again, so a handler may
            // start the next job.
            if (report.is_final())
                window().start_job(failing, record);
        });
    // The refusal is thrown to the caller and makes no report, which is why three reports are
    // expected below, not four.
    EXPECT_EQ(error_of([&] { window().start_job(failing, record); }),
              "正在执行后台操作，请稍后再试。");
    wait_for_jobs();

    EXPECT_THAT(reports, ElementsAre(WorkerReport{ReportCode::Notice, "第1步"},
                                     WorkerReport{ReportCode::Finished, "完成"},
                                     WorkerReport{ReportCode::Stopped, "模板为空。"}));
    EXPECT_THAT(take_messages(), ElementsAre());
}

TEST_F(Commands, EndingTheProgramWaitsForTheJob)
{
    start();
    QSemaphore closing;
    std::atomic<bool> is_done = false;
    window().start_job(
        [&](const Reporter&) {
            closing.acquire();
            QThread::msleep(50);
            is_done = true;
            return WorkerReport{};
        },
        [](const WorkerReport&) {});
    // The job is still held here, so a close() that waited for it would hang the test.
    EXPECT_TRUE(window().close());
    closing.release();
    // The job sleeps 50 ms after its release; a quit() that did not wait would most likely find
    // is_done still false.
    quit();
    EXPECT_TRUE(is_done);
}

} // namespace
} // namespace velmo
