#include "app/shortcut.h"
#include "core/encoding.h"
#include "core/error.h"
#include "core/ini_settings.h"
#include "core/paths.h"
#include "core/schema.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdlib>

using namespace velmo;

namespace {

/// Opens Qt's default connection, which serves the views, creating the database at the first start.
void open_database()
{
    if (!QFileInfo::exists(paths::database))
        database_init();
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE");
    database.setDatabaseName(QDir::current().filePath(paths::database));
    if (!database.open())
        throw Error(database.lastError().text());
}

int fail_to_start(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, "Data", text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    ignore_locale(); // the application object already reads the program's path
    const QApplication app(argc, argv);
    ignore_locale();

    if (!QDir::setCurrent(QApplication::applicationDirPath()))
        return fail_to_start("无法进入程序文件夹：" + QApplication::applicationDirPath());
    create_shortcut(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                    QApplication::applicationFilePath());

    QTranslator translator;
    translator.load(paths::translation);
    QApplication::installTranslator(&translator);
    QApplication::setStyle("Fusion");
    QApplication::setWindowIcon(QIcon(paths::icon));

    IniSettings ini;
    try {
        open_database();
        ini = load_ini_settings();
    } catch (const Error& error) {
        return fail_to_start("Database Error: " + error.text());
    }

    QMainWindow window;
    window.show();
    return QApplication::exec();
}
