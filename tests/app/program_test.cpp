#include "core/database.h"
#include "core/files.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QProcess>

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

} // namespace
} // namespace velmo
