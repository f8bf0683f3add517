#include "core/database.h"
#include "core/files.h"
#include "support/window_fixture.h"
#include "support/x_server.h"
#include "support/x_windows.h"

#include <QFile>
#include <QProcess>

#include <optional>

namespace velmo {
namespace {

void install(const QString& folder)
{
    ASSERT_EQ(QProcess::execute(CMAKE_PROGRAM, {"--install", BUILD_FOLDER, "--prefix", folder}), 0);
}

TEST(Program, KeepsItsDataBesideItselfAndThroughARebuild)
{
    install(full_path("开票"));
    ensure_folder("Desktop");

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "POSIX");
    program.setProcessEnvironment(environment);
    program.start(full_path("开票/velmo"), QStringList());
    WindowTest::wait_until([] { // the start-up stores the settings unless a message stops it
        return QFile::exists("开票/data.db")
               && Database("开票/data.db").count("SELECT COUNT(*) FROM config") == 1;
    });
    program.kill();
    program.waitForFinished();
    EXPECT_THAT(read_bytes("Desktop/Velmo.desktop"), HasText("开票/velmo"));

    write_bytes("开票/清单模板-完整.xls", "the operator's list");
    install(full_path("开票"));
    EXPECT_EQ(read_bytes("开票/清单模板-完整.xls"), "the operator's list");
    EXPECT_EQ(Database("开票/data.db").count("SELECT COUNT(*) FROM config"), 1);
}

/// Starts the program of `folder` on the X server, where the test can answer its boxes.
void start_on(const XServer& screen, QProcess& program, const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", screen.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // No OpenGL, nor a desktop's message bus, whose libraries keep memory to the end.
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
    program.setProcessEnvironment(environment);
    program.start(full_path(folder + "/velmo"), QStringList());
}

/// Waits until the program shows a window of this title.
std::uint32_t wait_for_window(XWindows& windows, const QProcess& program, const QString& title)
{
    std::optional<std::uint32_t> found;
    WindowTest::wait_until([&] {
        found = windows.find(program.processId(), title);
        return found.has_value();
    });
    return *found;
}

void expect_exit(QProcess& program, int status)
{
    ASSERT_TRUE(program.waitForFinished(60'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), status);
}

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
    write_bytes("开票/velmo.ini", ini);

    QProcess second;
    start_on(screen, second, "开票");
    windows.press_return(wait_for_window(windows, second, "提示"));
    expect_exit(second, 0);
    EXPECT_EQ(Database("开票/data.db").count("SELECT count(*) FROM main"), 1);
    EXPECT_EQ(Database("开票/data.db").count("SELECT count(*) FROM shadow"), 1);
    EXPECT_EQ(read_bytes("开票/run_status.txt"), "1");
    EXPECT_EQ(read_bytes("开票/velmo.ini"), ini);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    ASSERT_TRUE(first.waitForFinished(60'000));
    QProcess third;
    start_on(screen, third, "开票");
    windows.press_return(wait_for_window(windows, third, "提示")); // Yes, the default
    windows.close(wait_for_window(windows, third, title));
    expect_exit(third, 0);
    EXPECT_FALSE(QFile::exists("开票/run_status.txt"));
}

} // namespace
} // namespace velmo
