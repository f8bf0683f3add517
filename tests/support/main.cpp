#include "core/encoding.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <iostream>
#include <optional>

namespace {

/// Runs every test in an empty folder of its own, which is also its home: no test sees another's
/// files or the real desktop.
class FreshFolder : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        m_folder.emplace(QDir::temp().filePath("velmo-测试-XXXXXX"));
        if (!m_folder->isValid() || !QDir::setCurrent(m_folder->path()))
            qFatal("cannot make a folder for the test");
        qputenv("HOME", m_folder->path().toUtf8());
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        QDir::setCurrent(QDir::tempPath());
        m_folder.reset();
    }

    std::optional<QTemporaryDir> m_folder;
};

/// The offscreen platform remarks on every window call that it ignores.
void print_message(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!text.startsWith("This plugin does not support") && !text.contains("XDG_RUNTIME_DIR"))
        std::cerr << text.toStdString() << '\n';
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
/// Qt's offscreen platform never frees its screen, nor fontconfig its caches.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QPlatformScreen\nleak:handleScreenAdded\nleak:libqoffscreen\nleak:libfontconfig\n";
}
#endif

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("XDG_CONFIG_HOME");
    qInstallMessageHandler(print_message);
    testing::InitGoogleMock(&argc, argv);
    const QApplication app(argc, argv);
    velmo::ignore_locale();
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolder);
    return RUN_ALL_TESTS();
}
