/*
 * Drives the batch import window through its buttons and checks what each step leaves in the
 * messages, the log and the folders. The run goes on in a worker beside the test, so a test waits
 * for a condition before it looks at the result. The test also plays the program that takes import
 * files: it calls take_import_file() either from its own body or from the callback that stands in
 * for the worker's sleep.
 */
#include "batch/batch_window.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/paths.h"
#include "issuing_program.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QPointer>
#include <QSemaphore>

#include <filesystem>

namespace velmo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto move_button = "pushButton2";
constexpr auto begin_button = "pushButton";
constexpr auto end_button = "pushButton1";

class BatchWindow : public WindowTest
{
protected:
    BatchWindow() { start(); }

    // When the click opens no window, batch ends up null, which is how a refused opening is told
    // below.
    void open()
    {
        click("batch_pushButton");
        batch = open_window<Piliang_DirurQt>();
    }

    /// A window whose worker calls `on_sleep` in place of sleeping.
    void open(const std::function<void()>& on_sleep)
    {
        // The duration is dropped, so the worker pauses exactly as long as on_sleep takes, and a
        // test can block it there.
        m_own = std::make_unique<Piliang_DirurQt>(
            [on_sleep](std::chrono::milliseconds) { on_sleep(); });
        m_own->show();
        batch = m_own.get();
    }

    void press(const QString& button) { click(button, batch); }
    QTextBrowser& log_view() { return widget<QTextBrowser>("logBrowser", batch); }
    QString log() { return log_view().toPlainText(); }

    void begin_and_wait_for_offer()
    {
        press(begin_button);
        wait_until([] { return !places().imports.isEmpty(); });
    }

    void wait_for_run()
    {
        wait_until([this] { return !batch->is_running(); });
    }

    // Turns null by itself when the window is deleted, so tests can ask whether it still exists.
    QPointer<Piliang_DirurQt> batch;
    // Members go in reverse order, so m_own and its window are destroyed before the gate that a
    // worker may be waiting at.
    QSemaphore gate;

private:
    std::unique_ptr<Piliang_DirurQt> m_own;
};

TEST_F(BatchWindow, OpensAfreshOnceTheAgreementIsAccepted)
{
    open();
    // A second pointer is needed because open() overwrites batch. It goes null only if the first
    // window is deleted, not merely hidden.
    const QPointer<Piliang_DirurQt> earlier = batch;
    press(end_button);
    EXPECT_EQ(log(), "");
    open();
    EXPECT_TRUE(batch && !earlier);
    EXPECT_TRUE(batch->close());

    // The box starts out ticked, so this click takes the agreement back.
    click("is_agree_checkBox");
    open();
    EXPECT_FALSE(batch);
    EXPECT_THAT(take_messages(), ElementsAre("请先勾选 “同意使用协议”。"));
}

TEST_F(BatchWindow, MovingReplacesThePoolOnlyWithSomething)
{
    put_files(paths::pool, {"old.xml", "note"});
    create_file_named("单张发票导入/\xB6\xA1.xml"); // GBK names, through a share
    put_files(paths::imports, {"a.xml", "b.xml", "c.XML", "d.xml.bak"});
    create_file_named("导入文件/\xB1\xFB.xml");
    open();
    press(move_button);
    // With everything selected, text inserted at the cursor would replace the first line; the log
    // must still hold both.
    log_view().selectAll();
    press(move_button);
    EXPECT_EQ(log(), "已将xml从“导入文件”移至“单张发票导入”。\n“导入文件”中没有xml文件。\n");
    EXPECT_EQ(places(), (Places{.pool = {"a.xml", "b.xml", "c.XML"}, .imports = {"d.xml.bak"}}));
    // places() lists neither of these names, so they are looked up by their bytes.
    EXPECT_FALSE(std::filesystem::exists("单张发票导入/\xB6\xA1.xml"));
    EXPECT_TRUE(std::filesystem::exists("单张发票导入/\xB1\xFB.xml"));
}

TEST_F(BatchWindow, AFailedMoveIsShownAndMovesNothing)
{
    put_files(paths::imports, {"a.xml"});
    // A folder inside the pool stops the pool from being emptied, and the move is given up before
    // a.xml is touched.
    ensure_folder("单张发票导入/sub");
    open();
    press(move_button);
    EXPECT_THAT(
        take_messages(),
        ElementsAre("移动失败。\n请先手动删除“单张发票导入”中的所有文件，再点击“移动文件”。"));

    // No folder can be moved into itself, so the second move fails.
    move_file("单张发票导入/sub", "导入文件/b.xml");
    remove_file(paths::pool);
    ASSERT_TRUE(QFile::link("导入文件/b.xml", paths::pool));
    press(move_button);
    EXPECT_THAT(take_messages(),
                ElementsAre(testing::AllOf(HasText("移动失败。\n"), HasText("b.xml"))));
    // a.xml had nothing against it, yet after the failure on b.xml it is in the imports folder
    // too.
    EXPECT_EQ(places(), (Places{.imports = {"a.xml", "b.xml"}}));
    EXPECT_EQ(log(), "");
}

TEST_F(BatchWindow, ARefusalIsShownAndFreesTheWindow)
{
    put_files(paths::pool, {"a.xml"});
    QString answer = refusal_answer("<b>税号</b>有误");
    // The callback holds a reference to answer, so the new value set between the runs is what the
    // second run gets.
    open([&] { take_import_file(answer); });
    press(begin_button);
    wait_for_run();
    EXPECT_THAT(take_messages(), ElementsAre("开票异常，<b>税号</b>有误\n"));
    EXPECT_TRUE(log().endsWith("开票结果判断\n开票异常，<b>税号</b>有误\n"));

    answer = issued_answer;
    press(begin_button);
    wait_for_run();
    EXPECT_THAT(take_messages(), IsEmpty());
    EXPECT_TRUE(log().endsWith("全部xml文件已经导入完成，请检查。\n"));
    EXPECT_EQ(places(), (Places{.backups = {"a.xml"}}));
}

TEST_F(BatchWindow, ARunIsLeftUndisturbedUntilItIsStopped)
{
    put_files(paths::pool, {"a.xml", "b.xml"});
    open();
    const Piliang_DirurQt* running = batch;
    begin_and_wait_for_offer();
    press(begin_button);
    press(move_button);
    click("generate_xml_pushButton");
    open();
    ASSERT_EQ(batch, running);
    EXPECT_FALSE(batch->close());
    // Two presses give one message and one log line. After them the window may close, even before
    // the run has ended.
    press(end_button);
    press(end_button);
    EXPECT_TRUE(batch->close());
    wait_for_run();

    EXPECT_THAT(take_messages(), ElementsAre(busy_message, busy_message, busy_message, busy_message,
                                             "正在批量导入，请先点击结束。", "结束运行。"));
    EXPECT_EQ(log().count("主动结束。\n"), 1);
    // a.xml had already been offered, and the stop brings it back to the pool.
    EXPECT_EQ(places(), (Places{.pool = {"a.xml", "b.xml"}}));
}

TEST_F(BatchWindow, ANewRunWaitsForTheStoppedOne)
{
    put_files(paths::pool, {"a.xml", "b.xml"});
    std::atomic<bool> is_asleep = false;
    open([&] {
        is_asleep = true;
        gate.acquire();
        take_import_file(issued_answer);
    });
    press(begin_button);
    wait_until([&] { return is_asleep.load(); });
    press(end_button);
    press(move_button);
    // One permit for each of the two files: every wake takes one offered file. The stopped run is
    // still asleep until here, which is why the move above was refused as busy.
    gate.release(2);
    press(begin_button);
    wait_for_run();

    EXPECT_THAT(take_messages(), ElementsAre("结束运行。", busy_message));
    EXPECT_THAT(log(), HasText("为剩余未开票的xml。\n开始导入：\n"));
    EXPECT_EQ(places(), (Places{.backups = {"a.xml", "b.xml"}}));
}

TEST_F(BatchWindow, ARunOutlivesTheMainWindowButNotTheProgram)
{
    put_files(paths::pool, {"a.xml", "b.xml"});
    open();
    begin_and_wait_for_offer();
    window().close();
    take_import_file(issued_answer);
    // b.xml on offer means that a.xml is finished, so quitting now interrupts the second document.
    wait_until([] { return places().imports == QStringList{"b.xml"}; });
    EXPECT_TRUE(batch->isVisible());

    quit();
    EXPECT_FALSE(batch);
    EXPECT_EQ(places(), (Places{.pool = {"b.xml"}, .backups = {"a.xml"}}));
}

} // namespace
} // namespace velmo
