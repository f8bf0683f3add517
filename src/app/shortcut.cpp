/*
 * Writes a desktop shortcut in the platform's own format, through the shell's COM objects on
 * Windows and as a text file elsewhere. Both variants of `write_shortcut` share one signature and
 * throw `Error`, which `create_shortcut` catches and logs.
 */
#include "app/shortcut.h"

#include "core/error.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/product.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <shlobj.h>
#include <wrl/client.h>
#endif

namespace velmo {

namespace {

// The threshold is warning, so the info message about a failed shortcut appears only when logging
// rules enable this category.
Q_LOGGING_CATEGORY(log, "velmo.shortcut", QtWarningMsg)

#ifdef Q_OS_WIN

constexpr auto extension = ".lnk";

void write_shortcut(const QString& path, const QString& program, const QString& icon)
{
    const auto wide = [](const QString& text) {
        // Returns a temporary string that lives until the end of the full expression, so `c_str()`
        // stays valid during the COM call it is passed to.
        return QDir::toNativeSeparators(text).toStdWString();
    };
    Microsoft::WRL::ComPtr<IShellLinkW> link;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    // The chain stops at the first failure, so `link` and `file` are used only once they are set.
    // COM must be initialized on this thread, which is why the call has to follow the creation of
    // the application object.
    const bool is_written = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr,
                                                       CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))
                            && SUCCEEDED(link->SetPath(wide(program).c_str()))
                            && SUCCEEDED(link->SetIconLocation(wide(icon).c_str(), 0))
                            && SUCCEEDED(link->SetDescription(wide(my_soft_name).c_str()))
                            && SUCCEEDED(link.As(&file))
                            && SUCCEEDED(file->Save(wide(path).c_str(), TRUE));
    if (!is_written)
        throw Error("cannot write " + path);
}

#else

constexpr auto extension = ".desktop";

// Backslashes are doubled first; the other way round, the backslash of a fresh `\n` would be
// doubled too.
QString entry_value(QString text)
{
    return text.replace('\\', R"(\\)").replace('\n', R"(\n)");
}

QString quoted_command(QString program)
{
    // In the replacement the first backslash is literal and `\1` is the matched character. A
    // percent sign is doubled because Exec uses it for field codes.
    program.replace(QRegularExpression(R"((["`$\\]))"), R"(\\1)").replace('%', "%%");
    return '"' + program + '"';
}

void write_shortcut(const QString& path, const QString& program, const QString& icon)
{
    // The program is quoted first and escaped second, since a reader undoes the two layers in
    // reverse: /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b". One `arg` call fills all the
    // places at once, so a percent sign in a path is not taken for a placeholder.
    const QString entry =
        QString("[Desktop Entry]\nType=Application\nName=%1\nComment=%1\nExec=%2\nIcon=%3\n")
            .arg(my_soft_name, entry_value(quoted_command(program)), entry_value(icon));
    write_bytes(path, entry.toUtf8());
    // Adds the owner's execute bit to the present permissions; some desktops will not launch an
    // entry without it.
    if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner))
        throw Error("cannot mark as executable: " + path);
}

#endif

} // namespace

void create_shortcut(const QString& desktop, const QString& program)
{
    const QString path = QDir(desktop).filePath(QString(my_soft_name) + extension);
    // A file of that name is kept as it is, even if it points to another program.
    if (QFileInfo::exists(path))
        return;
    try {
        const QFileInfo icon(paths::icon);
        // The icon path is made absolute because the shortcut is read from outside the program's
        // folder. Without an icon file the path is empty and the shortcut is still written.
        write_shortcut(path, program, icon.exists() ? icon.absoluteFilePath() : QString());
    } catch (const Error& error) {
        qCInfo(log) << "no desktop shortcut:" << error.text();
    }
}

} // namespace velmo
