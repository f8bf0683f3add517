#include "core/encoding.h"
#ifdef VELMO_TESTS_ON_X_SERVER
#include "support/x_server.h"
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <filesystem>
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
        // QDir passes by the names that are no text, and would leave their folders behind.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(m_folder->path()).toStdString(), ignored);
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

// GCC says so with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VELMO_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_ADDRESS_SANITIZER
#endif
#endif

#ifdef VELMO_ADDRESS_SANITIZER
/// Qt's offscreen platform never frees its screen, nor fontconfig its caches.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QPlatformScreen\nleak:handleScreenAdded\nleak:libqoffscreen\nleak:libfontconfig\n";
}

/// The runtime's __tls_get_addr interceptor (GCC up to 13) may take a block for a stale glibc
/// header as dynamic TLS, and the leak check at exit then dies reading it. Leaks are still found.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char* argv[])
{
    qunsetenv("XDG_CONFIG_HOME");
    qInstallMessageHandler(print_message);
    testing::InitGoogleMock(&argc, argv);
#ifdef VELMO_TESTS_ON_X_SERVER
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const velmo::XServer screen;
    qputenv("DISPLAY", screen.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The window wants neither OpenGL nor a desktop's message bus, whose libraries keep memory to
    // the end; and no test talks to the desktop it was started from.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    const QApplication app(argc, argv);
    velmo::ignore_locale();
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolder);
    return RUN_ALL_TESTS();
}
