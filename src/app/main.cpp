/*
 * Sets up Qt, moves into the program's folder, takes the folder lock and then builds the shortcut,
 * the settings, the database connection and the window in that order. Failures in these steps
 * arrive as exceptions and are turned into an exit status at the end of `main`.
 */
#include "app/dirur_qt.h"
#include "app/shortcut.h"
#include "app/startup.h"
#include "core/encoding.h"
#include "core/error.h"
#include "core/ini_settings.h"
#include "core/paths.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdlib>
#include <utility>

using namespace velmo;

namespace {

int fail_to_start(const QString& title, const QString& text)
{
    show_box(nullptr, QMessageBox::Warning, title, text);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt reads this attribute while the application object is built, so it must be set before.
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    ignore_locale(); // the application object already reads the program's path
    const QApplication app(argc, argv);
    // On Unix the application's constructor takes the locale from the environment, which undoes
    // the first call.
    ignore_locale();

    // Later steps use paths relative to the working folder; `FolderLock`, for one, locks ".".
    if (!QDir::setCurrent(QApplication::applicationDirPath()))
        return fail_to_start("Data", "无法进入程序文件夹：" + QApplication::applicationDirPath());

    QTranslator translator;
    translator.load(paths::translation);
    QApplication::installTranslator(&translator);
    QApplication::setStyle("Fusion");
    QApplication::setWindowIcon(QIcon(paths::icon));

    try {
        // A start that these refuse leaves the folder as it found it; one that the lock refuses
        // writes nothing anywhere, the desktop's shortcut included.
        const FolderLock lock;
        create_shortcut(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                        QApplication::applicationFilePath());
        IniSettings ini = load_ini_settings();
        // Locals are destroyed in reverse order: the window goes before this connection, and the
        // folder lock is released last.
        const ViewConnection connection;
        DirurQt window(std::move(ini));
        window.show();
        return QApplication::exec();
    } catch (const StartAborted& aborted) {
        // Whoever throws this has already spoken to the user, so only the status is passed on.
        return aborted.exit_status;
    } catch (const Refusal& refusal) {
        return fail_to_start("提示", refusal.text());
    } catch (const Error& error) {
        return fail_to_start("Data", "Database Error: " + shown_text(error));
    }
}
