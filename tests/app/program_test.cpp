/*
 * Installs the built program into a folder with a Chinese name and runs it there as a real
 * process, judging it by its exit status, its windows and the files it leaves. The first test
 * needs no screen; the others start copies on a private X server, find their windows by process id
 * and title, and answer them through XWindows. A normal order is install, start, wait for a
 * window, act on it, then wait for the exit. Files under 开票 are the state that successive copies
 * share, so the steps within a test build on one another.
 */
#include "core/database.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "support/unwritable_folder.h"
#include "support/window_fixture.h"
#include "support/x_server.h"
#include "support/x_windows.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace velmo {
namespace {

// A failed ASSERT leaves this function but not the test that called it.
void install(const QString& folder)
{
    ASSERT_EQ(QProcess::execute(CMAKE_PROGRAM, {"--install", BUILD_FOLDER, "--prefix", folder}), 0);
}

TEST(Program, KeepsItsDataBesideItselfAndThroughARebuild)
{
    install(full_path("开票"));
    // Has to stand before the start, which is expected to put Velmo.desktop into it.
    ensure_folder("Desktop");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The POSIX locale promises no character set beyond ASCII, while the folder's name is Chinese,
    // so the paths have to come through without the locale's help.
    environment.insert("LC_ALL", "POSIX");
    program.setProcessEnvironment(environment);
    program.start(full_path("开票/velmo"), QStringList());
    WindowTest::wait_until([] { // the start-up stores the settings unless a message stops it
        return QFile::exists("开票/data.db")
               && Database("开票/data.db").count("SELECT COUNT(*) FROM config") == 1;
    });
    // Killed rather than closed, so what is checked from here on was written by the start-up
    // alone.
    program.kill();
    program.waitForFinished();
    EXPECT_THAT(read_bytes("Desktop/Velmo.desktop"), HasText("开票/velmo"));

    // Text of the test's own goes under this name before the second install into the same folder.
    // Both this text and the single config row must come through.
    write_bytes("开票/清单模板-完整.xls", "the operator's list");
    install(full_path("开票"));
    EXPECT_EQ(read_bytes("开票/清单模板-完整.xls"), "the operator's list");
    EXPECT_EQ(Database("开票/data.db").count("SELECT COUNT(*) FROM config"), 1);
}

/// The environment of a program on the X server.
QProcessEnvironment on_screen(const XServer& screen)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", screen.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // No OpenGL, nor a desktop's message bus, whose libraries keep memory to the end.
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
    // /dev/null is no directory, so nothing can exist below it and a connection to this bus cannot
    // succeed.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
    return environment;
}

/// Starts the program of `folder` on the X server, where the test can answer its boxes.
void start_on(const XServer& screen, QProcess& program, const QString& folder)
{
    // QProcess takes the environment at the start, so it is set first. The start does not wait for
    // the program; callers wait for one of its windows instead.
    program.setProcessEnvironment(on_screen(screen));
    program.start(full_path(folder + "/velmo"), QStringList());
}

/// Waits until the process shows a window of this title.
std::uint32_t wait_for_window(XWindows& windows, qint64 pid, const QString& title)
{
    std::optional<std::uint32_t> found;
    WindowTest::wait_until([&] {
        found = windows.find(pid, title);
        return found.has_value();
    });
    return *found;
}

// Reads the process id at the call, so the process must have been started by then.
std::uint32_t wait_for_window(XWindows& windows, const QProcess& program, const QString& title)
{
    return wait_for_window(windows, program.processId(), title);
}

// The exit code has a meaning only after a normal exit, so a crash is told apart before the code
// is compared. The wait ends after one minute.
void expect_exit(QProcess& program, int status)
{
    ASSERT_TRUE(program.waitForFinished(60'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), status);
}

// Plays three starts in turn: one that runs, one refused beside it, and one after the first was
// killed. Then it repeats a start against a table of things found at the lock file's path.
TEST(Program, KeepsToOneLiveCopyInAFolder)
{
    install(full_path("开票"));
    const XServer screen;
    XWindows windows(screen.display());
    const QString title = "Velmo V22.05 QQ0000";

    QProcess first;
    start_on(screen, first, "开票");
    wait_for_window(windows, first, title);
    for (const char* table : {"main", "shadow"})
        Database("开票/data.db").execute(QString("INSERT INTO %1(spmc) VALUES('甲')").arg(table));
    // A key that a start would add back, were it to read velmo.ini.
    const QByteArray ini = read_bytes("开票/velmo.ini").replace("qq=0000", "");
    // The altered bytes are kept in ini and compared after the refused start, so a rewrite of the
    // file would show.
    write_bytes("开票/velmo.ini", ini);

    QProcess second;
    start_on(screen, second, "开票");
    // This box is the refusal; Return answers it and the copy ends with status 0. The checks that
    // follow show that it left the rows, the marker file and the ini alone and that the first copy
    // still runs.
    windows.press_return(wait_for_window(windows, second, "提示"));
    expect_exit(second, 0);
    EXPECT_EQ(Database("开票/data.db").count("SELECT count(*) FROM main"), 1);
    EXPECT_EQ(Database("开票/data.db").count("SELECT count(*) FROM shadow"), 1);
    EXPECT_EQ(read_bytes("开票/run_status.txt"), "1");
    EXPECT_EQ(read_bytes("开票/velmo.ini"), ini);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A killed copy cannot tidy up, so run_status.txt stays behind. That is why the third start
    // asks a question first, and why the file must be gone after that copy is closed in the
    // regular way.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(60'000));
    QProcess third;
    start_on(screen, third, "开票");
    windows.press_return(wait_for_window(windows, third, "提示")); // Yes, the default
    windows.close(wait_for_window(windows, third, title));
    expect_exit(third, 0);
    EXPECT_FALSE(QFile::exists("开票/run_status.txt"));

    // What may stand in the lock file's place, where no copy runs or under a live one, and other
    // processes that hold the folder or the file, as a copy on another machine would.
    struct LeftLock
    {
        // Shown by SCOPED_TRACE, so that a failure tells which row of the table it belongs to.
        const char* name;
        /// Leaves the file; returns the process that holds the folder or the file, if one does.
        std::function<std::unique_ptr<QProcess>(const QString& path)> leave;
        std::optional<int> refusal; ///< the status of a refused start; none where the window opens
    };
    // Builds a leave function for a file with the given content. The content is captured by value
    // because the function runs later, from the loop; the null pointer it returns means that no
    // process holds anything.
    const auto bytes = [](QByteArray content) {
        return [content](const QString& path) {
            write_bytes(path, content);
            return std::unique_ptr<QProcess>();
        };
    };
    // The argument is a Python expression that opens what is to be locked, with the lock file's
    // full path as sys.argv[1]. The script prints once it has the lock, and waiting for that
    // output ensures the lock is in place before the program starts. Reading its standard input
    // then keeps it alive, lock included, until it is killed.
    const auto held_by_python = [](const char* open) {
        return [open](const QString& path) {
            auto holder = std::make_unique<QProcess>();
            holder->start(python, {"-c",
                                   QString("import fcntl, os, sys\n"
                                           "held = %1\n"
                                           "fcntl.flock(held, fcntl.LOCK_EX)\n"
                                           "print('held', flush=True)\n"
                                           "sys.stdin.read()\n")
                                       .arg(open),
                                   full_path(path)});
            EXPECT_TRUE(holder->waitForReadyRead(60'000));
            return holder;
        };
    };
    /// A live copy of the program, after which `change` befalls the lock file.
    const auto under_a_live_copy = [&](const std::function<void(const QString& path)>& change) {
        // The change is copied, since the parameter it comes from is gone by the time the loop
        // calls this. The screen, the windows and the title are taken by reference and last as
        // long as the test.
        return [&, change](const QString& path) {
            auto holder = std::make_unique<QProcess>();
            start_on(screen, *holder, "开票");
            wait_for_window(windows, *holder, title);
            // The open window shows that this copy has finished starting before its lock file is
            // disturbed.
            change(path);
            return holder;
        };
    };
    // Neither odd content nor a folder or a dead link in the file's place may stop a start. A
    // living process that holds the file or the folder must, and the refusal then ends with status
    // 0.
    const LeftLock left_locks[] = {
        {"empty", bytes(""), std::nullopt},
        {"zeros", bytes(QByteArray(100, '\0')), std::nullopt},
        {"garbage", bytes("\xff\xfe\x01lock\r\n\x80"), std::nullopt},
        {"another machine's",
         bytes("4242\nvelmo\nsomeotherhost\n3d12c9c7c4c5404aaa1f6d2a48adfda4\n"
               "a4bf7849-0f53-49bc-b051-5b3fd4f81462\n"),
         std::nullopt},
        {"a folder",
         [](const QString& path) {
             ensure_folder(path);
             return std::unique_ptr<QProcess>();
         },
         std::nullopt},
        {"a link to nothing",
         [](const QString& path) {
             // The target is relative and so would lie beside the link. Opening the link for
             // writing could create it, hence the later check that 开票/nothing.lock does not exist.
             EXPECT_TRUE(QFile::link("nothing.lock", path));
             return std::unique_ptr<QProcess>();
         },
         std::nullopt},
        {"held by another process", held_by_python("open(sys.argv[1], 'a')"), 0},
        {"missing, where another process holds the folder",
         held_by_python("os.open(os.path.dirname(sys.argv[1]), os.O_RDONLY)"), 0},
        {"deleted under a live copy",
         under_a_live_copy([](const QString& path) { remove_file(path); }), 0},
        {"replaced by a rename under a live copy", under_a_live_copy([](const QString& path) {
             // A lock belongs to the opened file and not to its name. After the rename the path
             // leads to a fresh file that nobody has locked, yet the live copy must still be
             // noticed; deleting the file in the case before has the same effect.
             write_bytes("replacement", "");
             ASSERT_EQ(std::rename("replacement", QFile::encodeName(path).constData()), 0);
         }),
         0},
    };
    /// What stands at `path`, as far as a start could change it.
    const auto standing = [](const QString& path) {
        // Links are tested first because the other questions follow them: a link to nothing would
        // otherwise count as nothing. An empty file gives "a file of " with no digits after it,
        // which keeps it distinct from a missing one.
        const QFileInfo info(path);
        if (info.isSymLink())
            return "a link to " + info.symLinkTarget();
        if (info.isDir())
            return QString("a folder");
        return info.exists() ? "a file of " + read_bytes(path).toHex() : QString("nothing");
    };
    const QString lock = "开票/run_status.lock";
    for (const LeftLock& left : left_locks) {
        SCOPED_TRACE(left.name);
        // The previous case may have left a folder, a file or a link; the first call removes a
        // folder, the second the other two.
        QDir(lock).removeRecursively();
        QFile::remove(lock);
        const std::unique_ptr<QProcess> holder = left.leave(lock);
        const QString left_standing = standing(lock);
        // Optional, so that a missing marker differs from an empty one. It exists under a live
        // copy but need not where a script holds the lock.
        const std::optional<QByteArray> marker =
            QFile::exists("开票/run_status.txt") ? std::optional(read_bytes("开票/run_status.txt"))
                                                 : std::nullopt;
        Database data("开票/data.db");
        // Makes sure that the table has at least one row, so a refused start that cleared it would
        // change the count.
        data.execute("INSERT INTO main(spmc) VALUES('乙')");
        const qint64 rows = data.count("SELECT count(*) FROM main");

        QProcess next;
        start_on(screen, next, "开票");
        if (left.refusal) {
            windows.press_return(wait_for_window(windows, next, "提示"));
            expect_exit(next, *left.refusal);
            EXPECT_EQ(data.count("SELECT count(*) FROM main"), rows);
            EXPECT_EQ(QFile::exists("开票/run_status.txt")
                          ? std::optional(read_bytes("开票/run_status.txt"))
                          : std::nullopt,
                      marker);
        } else {
            // The regular close also takes run_status.txt away, so the next case does not meet the
            // question about it.
            windows.close(wait_for_window(windows, next, title));
            expect_exit(next, 0);
        }
        EXPECT_EQ(standing(lock), left_standing); // neither emptied, replaced nor removed
        EXPECT_FALSE(QFile::exists("开票/nothing.lock"));
        if (holder) {
            holder->kill();
            EXPECT_TRUE(holder->waitForFinished(60'000));
            QFile::remove("开票/run_status.txt"); // which a killed copy leaves
        }
    }
}

/// Everything in `folder` and the folder itself, as far as a start could change it: names, kinds,
/// owners, modes, sizes, times of change and digests of what the files hold.
QStringList held_in(const QString& folder)
{
    QStringList held;
    // The digest shows a change that keeps size and time the same; folders get an empty text in
    // its place.
    const auto describe = [&held](const QFileInfo& entry) {
        held << QString("%1 %2 %3:%4 %5 %6 %7 %8")
                    .arg(entry.filePath(), entry.isDir() ? "folder" : "file")
                    .arg(entry.ownerId())
                    .arg(entry.groupId())
                    .arg(int(entry.permissions()), 0, 16)
                    .arg(entry.size())
                    .arg(entry.lastModified().toMSecsSinceEpoch())
                    .arg(entry.isFile()
                             ? QString(QCryptographicHash::hash(read_bytes(entry.filePath()),
                                                                QCryptographicHash::Sha256)
                                           .toHex())
                             : QString());
    };
    // The folder's own time of change moves when an entry is made or removed in it, so even a file
    // that came and went can show.
    describe(QFileInfo(folder));
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        describe(entries.fileInfo());
    }
    // The iterator promises no order, and the lists are compared entry by entry.
    held.sort();
    return held;
}

/// Gives `folder` and everything in it to this user.
void give(const QString& folder, uid_t user, gid_t group)
{
    // Giving files to another user takes root's rights. The entries go through lchown, which
    // changes a link itself and not what it points to.
    ASSERT_EQ(chown(QFile::encodeName(folder).constData(), user, group), 0);
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        ASSERT_EQ(lchown(QFile::encodeName(entries.next()).constData(), user, group), 0);
}

TEST(Program, RefusesAFolderItCannotWriteBeforeAnyWindowAndLeavesItAsItWas)
{
    // A trial child that does nothing finds out whether the condition can be set up here, before
    // the program is installed and started.
    if (!UnwritableFolderChild(Unwritable::ReadOnlyDisk, [] { return 0; }).wait())
        GTEST_SKIP() << "this system makes no folder read-only for a child";
    install(full_path("开票"));
    const XServer screen;
    XWindows windows(screen.display());
    const QString title = "Velmo V22.05 QQ0000";
    QProcess first; // which leaves a used folder
    start_on(screen, first, "开票");
    windows.close(wait_for_window(windows, first, title));
    expect_exit(first, 0);
    ASSERT_TRUE(QFile::exists("开票/run_status.lock"));
    // A plain user reaches the program through the test's folder.
    ASSERT_EQ(chmod(".", 0755), 0);

    // Prepared ahead of the children, so that their callback is left with the bare execve. The
    // pointer list refers to these byte arrays, which therefore have to outlive each start.
    std::vector<QByteArray> environment;
    for (const QString& variable : on_screen(screen).toStringList())
        environment.push_back(variable.toUtf8());
    std::vector<char*> environment_list;
    for (QByteArray& variable : environment)
        environment_list.push_back(variable.data());
    // execve finds the end of both lists by a null pointer; the arguments end in one too.
    environment_list.push_back(nullptr);
    QByteArray program = QFile::encodeName(full_path("开票/velmo"));
    std::array<char*, 2> arguments{program.data(), nullptr};

    struct Case
    {
        const char* name;
        Unwritable how;
        bool has_lock_file;
    };
    // With the lock file a start finds one to open, without it a start would have to create one.
    // In the plain user's cases the file belongs to that user, and it is the folder's mode 555
    // that bars new entries. Root would pass over such a mode, hence the other user.
    const Case cases[] = {
        {"on a read-only disk, with its lock file", Unwritable::ReadOnlyDisk, true},
        {"on a read-only disk, without its lock file", Unwritable::ReadOnlyDisk, false},
        {"a plain user's folder of mode 555, with its lock file", Unwritable::PlainUser, true},
        {"a plain user's folder of mode 555, without its lock file", Unwritable::PlainUser, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the mode 555 of an earlier case before the lock file is written or removed.
        ASSERT_EQ(chmod("开票", 0755), 0);
        if (c.has_lock_file)
            write_bytes("开票/run_status.lock", {});
        else
            remove_file("开票/run_status.lock");
        if (c.how == Unwritable::PlainUser) {
            give("开票", plain_user(), plain_group());
            ASSERT_EQ(chmod("开票", 0555), 0);
        } else {
            give("开票", geteuid(), getegid());
        }
        // Taken after the owner, the mode and the lock file are settled, since those steps
        // themselves change what is recorded.
        const QStringList before = held_in("开票");

        ASSERT_TRUE(QDir::setCurrent("开票")); // the child's view of it
        UnwritableFolderChild next(c.how, [&] {
            // execve returns only when it fails. The 127 then differs from the status 1 of a
            // refusal, so a program that never ran cannot pass.
            execve(program.constData(), arguments.data(), environment_list.data());
            return 127;
        });
        // The child keeps the directory it began in, while the relative paths below count from the
        // test's folder again.
        ASSERT_TRUE(QDir::setCurrent(".."));
        const std::uint32_t box = wait_for_window(windows, next.pid(), "提示");
        // Asked while the box is still open, which shows that the refusal comes before the main
        // window. The status that follows is 1, unlike the 0 of a start refused for a live copy.
        EXPECT_FALSE(windows.find(next.pid(), title));
        windows.press_return(box);
        EXPECT_EQ(next.wait(), 1);
        EXPECT_EQ(held_in("开票"), before);
    }
    // Puts back the mode and the owner that the last case changed.
    ASSERT_EQ(chmod("开票", 0755), 0);
    give("开票", geteuid(), getegid());
}

} // namespace
} // namespace velmo
