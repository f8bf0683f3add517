/*
 * Drives the main window through starts, refused starts, page changes and closes, with database
 * and marker files in the working folder. A test prepares those files, calls start() or
 * try_to_start(), and then compares widgets, files and message boxes. take_messages() hands over
 * the messages gathered since its last call, in order, so an unexpected box fails the comparison
 * too. answer_box() has to come before the start that asks. The lock tests make a FolderLock
 * themselves, with a lock call of their own choice.
 */
#include "core/database.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/schema.h"
#include "support/lock_waits.h"
#include "support/window_fixture.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#ifndef Q_OS_WIN
#include "support/unwritable_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace velmo {
namespace {

using testing::ElementsAre;

class MainWindow : public WindowTest
{
protected:
    /// The program's exit status if it ends during the start.
    std::optional<int> try_to_start()
    {
        try {
            start();
            return std::nullopt;
        } catch (const StartAborted& aborted) {
            // A status of 0 is a start that was declined and 1 one that failed; a start that goes
            // on gives nullopt, which differs from both.
            return aborted.exit_status;
        }
    }
};

TEST_F(MainWindow, StartsQuietlyWithEmptyListsAndRemovesItsMarkerAtTheClose)
{
    // Both tables get a row before the start, so the count of 0 below shows that the start itself
    // empties them.
    Database().execute("INSERT INTO main(spmc) VALUES('旧')");
    Database().execute("INSERT INTO shadow(spmc) VALUES('旧')");
    start();
    EXPECT_EQ(window().windowTitle(), "Velmo V22.05 QQ0000");
    EXPECT_EQ(read_bytes(paths::run_marker), "1");
    EXPECT_EQ(Database().count("SELECT count(*) FROM (SELECT id FROM main UNION "
                               "SELECT id FROM shadow)"),
              0);
    EXPECT_FALSE(form().generate_excel_pushButton->isVisible());
    // In a raw string this is a backslash and an n, as the user would type them, not a line break.
    EXPECT_THAT(form().help_textBrowser->toPlainText(), HasText(R"(如第一行\n第二行)"));

    quit();
    EXPECT_FALSE(QFile::exists(paths::run_marker));
    EXPECT_THAT(take_messages(), ElementsAre());
}

TEST_F(MainWindow, AsksBeforeStartingBesideAnotherInstance)
{
    // The line break tells an untouched marker from a rewritten one: it is still there after No,
    // while the start after Yes writes a bare "1".
    write_bytes(paths::run_marker, "1\n");
    answer_box(QMessageBox::No);
    EXPECT_EQ(try_to_start(), 0);
    EXPECT_EQ(read_bytes(paths::run_marker), "1\n");

    answer_box(QMessageBox::Yes);
    EXPECT_EQ(try_to_start(), std::nullopt);
    EXPECT_EQ(read_bytes(paths::run_marker), "1");
    EXPECT_THAT(take_messages(), ElementsAre(HasText("已有主程序"), HasText("已有主程序")));

    // A marker of "0" asks nothing. The missing translation file is reported, but does not end the
    // start.
    write_bytes(paths::run_marker, "0");
    remove_file(paths::translation);
    EXPECT_EQ(try_to_start(), std::nullopt);
    EXPECT_THAT(take_messages(), ElementsAre("依赖文件不存在：qt_zh_CN.qm。"));
}

#ifndef Q_OS_WIN
/// The outcome `error` for every lock, as a share without a lock service gives it.
template <int error>
int offer_no_lock(int /*descriptor*/)
{
    // A lock call returns the error number itself, not -1 with errno set. As a template argument
    // the number makes plain functions of one type, which can stand together in a braced list.
    return error;
}

/// What a network file system may give for a folder, which it cannot lock for reading; a file it
/// locks as the system does.
int lock_no_folder(int descriptor)
{
    struct stat status
    {
    };
    // If fstat fails, the descriptor goes to the system's lock, whose outcome then counts.
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)
               ? EBADF
               : FileLock::system_lock(descriptor);
}

// No file system here lacks locks or refuses to lock a folder, so flock's outcome is given; what
// the start makes of it is the program's, and the files are real.
TEST_F(MainWindow, DecidesOnLockOutcomesThatNoLocalFileSystemGives)
{
    const QString asked = "已有主程序在运行。\n选择Yes,强制启动，选择No,退出启动。";
    for (const FileLock::LockCall no_lock :
         {offer_no_lock<ENOLCK>, offer_no_lock<EOPNOTSUPP>, offer_no_lock<ENOSYS>}) {
        // Without a lock two starts both go on, and the marker's question alone is left.
        const FolderLock first(no_lock);
        const FolderLock second(no_lock);
        write_bytes(paths::run_marker, "1");
        answer_box(QMessageBox::No);
        EXPECT_EQ(try_to_start(), 0);
        EXPECT_THAT(take_messages(), ElementsAre(asked));
    }

    // Where the folder cannot be locked, its lock file keeps a second start out.
    std::optional<FolderLock> live(lock_no_folder);
    // The first lock is still held here, so the second must throw; the status is 0 because another
    // running copy is no failure.
    try {
        const FolderLock second(lock_no_folder);
        ADD_FAILURE() << "a second copy started";
    } catch (const StartAborted& aborted) {
        EXPECT_EQ(aborted.exit_status, 0);
    }
    EXPECT_THAT(take_messages(), ElementsAre("已有主程序在运行。"));
    EXPECT_TRUE(QFileInfo(paths::run_lock).isFile());
    // The lock is given up before the loop below removes and replaces its file.
    live.reset();

    const std::pair<std::function<void()>, QString> spoiled[] = {
        {[] { ASSERT_TRUE(QFile::link("nothing", paths::run_lock)); },
         "它是一个符号链接，请删除它"},
        {[] { ensure_folder(paths::run_lock); }, "它是一个文件夹，请删除它"},
    };
    for (const auto& [spoil, cause] : spoiled) {
        // Between them the two calls clear whatever the last round left: the first removes a
        // folder, the second a file or a link. The one that does not fit changes nothing.
        QDir(paths::run_lock).removeRecursively();
        QFile::remove(paths::run_lock);
        spoil();
        EXPECT_EQ(error_of([] { const FolderLock refused(lock_no_folder); }),
                  QString("无法使用程序文件夹中的 run_status.lock：%1。").arg(cause));
        // Opening the lock file through the link would have created its target, so the missing
        // target shows that the link was not followed.
        EXPECT_FALSE(QFile::exists("nothing"));
    }
}

// Whatever its locks would say, and whatever files it holds, a folder where no file can be made
// is refused in the words of the lock file's own refusals.
TEST_F(MainWindow, RefusesAFolderWhereNoFileCanBeMade)
{
    const std::pair<Unwritable, QString> unwritable[] = {
        {Unwritable::ReadOnlyDisk, "该文件夹所在的磁盘只能读取"},
        {Unwritable::PlainUser, "没有在该文件夹中新建文件的权限"},
    };
    // The outcomes are a working lock, a lock held elsewhere, no lock service and a folder that
    // cannot be locked. EWOULDBLOCK matters most: it must not turn the refusal into the message
    // about a running copy.
    const FileLock::LockCall outcomes[] = {FileLock::system_lock, offer_no_lock<EWOULDBLOCK>,
                                           offer_no_lock<ENOLCK>, lock_no_folder};
    ensure_folder("程序");
    ASSERT_TRUE(QDir::setCurrent("程序"));
    for (const auto& [how, cause] : unwritable) {
        for (const bool has_lock_file : {true, false}) {
            for (const FileLock::LockCall outcome : outcomes) {
                SCOPED_TRACE(QString("%1, %2").arg(cause, has_lock_file ? "with" : "without"));
                // An earlier round may have left the folder at 0555; it must be writable again
                // before the lock file is made or removed.
                ASSERT_EQ(chmod(".", 0755), 0);
                if (has_lock_file)
                    write_bytes(paths::run_lock, {});
                else
                    QFile::remove(paths::run_lock);
                // A used folder of the plain user's own, which they cannot write.
                const uid_t owner = how == Unwritable::PlainUser ? plain_user() : geteuid();
                const gid_t group = how == Unwritable::PlainUser ? plain_group() : getegid();
                ASSERT_EQ(chown(".", owner, group), 0);
                if (has_lock_file) {
                    ASSERT_EQ(chown(paths::run_lock, owner, group), 0);
                }
                // This comes after the lock file is in place, because 0555 takes the right to add
                // or remove files from the owner as well.
                if (how == Unwritable::PlainUser) {
                    ASSERT_EQ(chmod(".", 0555), 0);
                }

                // The child's status tells the cases apart: 0 means that the lock was granted, 1
                // that it was refused and the whole text was written, 2 that the text was cut
                // short. Only 1 passes below.
                UnwritableFolderChild child(how, [outcome] {
                    try {
                        const FolderLock lock(outcome);
                        return 0;
                    } catch (const Refusal& refusal) {
                        const QByteArray text = refusal.text().toUtf8();
                        return write(STDOUT_FILENO, text.constData(), text.size()) == text.size()
                                   ? 1
                                   : 2;
                    }
                });
                const std::optional<int> status = child.wait();
                if (!status)
                    GTEST_SKIP() << "this system makes no folder unwritable for a child";
                EXPECT_EQ(status, 1);
                EXPECT_EQ(QString::fromUtf8(child.output()),
                          QString("无法写入程序文件夹：%1。").arg(cause));
                // A refused start neither leaves a new lock file behind nor removes one that was
                // there.
                EXPECT_EQ(QFile::exists(paths::run_lock), has_lock_file);
            }
        }
    }
    // The last round is a plain user's, which leaves the folder at 0555.
    ASSERT_EQ(chmod(".", 0755), 0);
}
#endif

TEST_F(MainWindow, FailsToStartWithoutAUsableDatabaseAndLeavesNoMarker)
{
    Database().execute("DROP TABLE main");
    EXPECT_EQ(try_to_start(), 1);
    EXPECT_FALSE(QFile::exists(paths::run_marker));

    // The file exists but has no SQLite header, so it fails as "not a database" and not as a
    // missing table.
    write_bytes(paths::database, QByteArray(4096, 'x'));
    EXPECT_EQ(try_to_start(), 1);
    EXPECT_FALSE(QFile::exists(paths::run_marker));

    // The spoiled file cannot be repaired, so a fresh database is made before the lock is tried.
    remove_file(paths::database);
    database_init();
    Database other_program;
    // The open transaction keeps other connections out until other_program goes at the end of the
    // test.
    other_program.execute("BEGIN EXCLUSIVE");
    {
        const LockWaits waits;
        const FolderLock lock; // the whole start, as the program makes it
        ini = load_ini_settings();
        EXPECT_EQ(try_to_start(), 1);
        // Once, the whole limit: not once more for each connection that the start opens.
        EXPECT_GT(waits.slept(), std::chrono::seconds(4));
        EXPECT_LE(waits.slept(), std::chrono::seconds(5));
    }
    EXPECT_FALSE(QFile::exists(paths::run_marker));
    EXPECT_THAT(take_messages(), ElementsAre("主表尚未创建，取值错误。", HasText("not a database"),
                                             HasText("database is locked")));
}

TEST_F(MainWindow, AnOlderDatabaseGainsTheIndexOfTheRequestSerials)
{
    const auto count_of = [](const char* name) {
        return Database().count("SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {name});
    };
    // The table stays, so the start has to notice the missing index by itself.
    Database().execute("DROP INDEX invoice_fpqqlsh");
    start();
    EXPECT_EQ(count_of("invoice_fpqqlsh"), 1);

    quit();
    Database().execute("DROP TABLE invoice");
    start();
    // The sum is 0 only if both counts are: without the table, the start creates neither the table
    // nor its index, and still goes on.
    EXPECT_EQ(count_of("invoice_fpqqlsh") + count_of("invoice"), 0);
    EXPECT_THAT(take_messages(), ElementsAre(HasText("no such table: invoice"))); // the records tab
}

TEST_F(MainWindow, HelpHasEveryPictureItNames)
{
    start();
    auto sources = QRegularExpression(R"re(<img src="([^"]+)")re")
                       .globalMatch(form().help_textBrowser->toHtml());
    // Without this check the loop would pass on a help page that has no pictures.
    ASSERT_TRUE(sources.hasNext());
    while (sources.hasNext()) {
        const QString source = sources.next().captured(1);
        EXPECT_FALSE(QImage(source).isNull()) << source;
    }
}

TEST_F(MainWindow, TellsWhichPageWasLeft)
{
    start();
    const QSignalSpy left(&window(), &DirurQt::page_left);
    form().tabWidget->setCurrentWidget(form().invoice_set_tab);
    form().tabWidget->setCurrentWidget(form().about_tab);
    ASSERT_EQ(left.size(), 2);
    // The second change goes from invoice_set_tab to about_tab, and the signal carries the page
    // that was left, not the new one.
    EXPECT_EQ(left[1][0].value<QWidget*>(), form().invoice_set_tab);
}

TEST_F(MainWindow, AgreementHoldsCommandsBackUntilAccepted)
{
    start();
    click("is_agree_checkBox");
    auto* dialog = open_window<QDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_THAT(widget<QTextBrowser>("textBrowser", dialog).toPlainText(), HasText("（完）"));
    // agree_detect() shows the first of the three messages below. The refused close and the Escape
    // key add one each, and the dialog stays open through both.
    EXPECT_FALSE(window().agree_detect());
    EXPECT_FALSE(dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_THAT(take_messages(), ElementsAre("请先勾选 “同意使用协议”。", HasText("请选择是否同意"),
                                             HasText("请选择是否同意")));

    click("pushButton", dialog);
    EXPECT_FALSE(open_window<QDialog>());
    EXPECT_TRUE(window().agree_detect());
}

TEST_F(MainWindow, DecliningTheAgreementEndsTheProgramWithoutSaving)
{
    start();
    choose("djsf_comboBox", "含税倒算");
    click("is_agree_checkBox");
    // Asking an event loop to end has no effect before exec() runs, so the click is queued and
    // arrives inside the loop.
    QTimer::singleShot(0, &window(), [this] { click("pushButton_2", open_window<QDialog>()); });
    EXPECT_EQ(QApplication::exec(), 0);
    // The choice made in the combo box has not reached the database, and the marker stays, whereas
    // quit() in the first test removes it.
    EXPECT_EQ(to_text(Database().value("SELECT djsf FROM config")), "数量金额");
    EXPECT_TRUE(QFile::exists(paths::run_marker));
}

TEST_F(MainWindow, OffersTheSupportContact)
{
    // The number is set before the start, which fills the label from it.
    ini.my_soft_qq = "12345";
    start();
    click("copy_qq_pushButton");
    EXPECT_EQ(QApplication::clipboard()->text(), "12345");
    EXPECT_EQ(form().soft_qq_label->text(), "12345");
    EXPECT_THAT(take_messages(), ElementsAre("复制QQ号成功。"));

    QTextBrowser opener; // any object with a signal or slot that takes a QUrl
    const QSignalSpy opened(&opener, &QTextBrowser::anchorClicked);
    // Links of this scheme now reach the signal, where the spy records them, and no outside
    // program is opened.
    QDesktopServices::setUrlHandler("tencent", &opener, "anchorClicked");
    click("qq_pushButton");
    click("kefu_pushButton");
    // The handler is registered for the whole process, while opener lives only as long as this
    // test.
    QDesktopServices::unsetUrlHandler("tencent");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1][0].toString(), "tencent://message/?uin=12345");
}

} // namespace
} // namespace velmo
