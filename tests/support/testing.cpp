/*
 * Prints the program's and Qt's types in test failures, and gives tests small helpers for errors,
 * files and Python programs. The helpers report their own failures by throwing Error, which
 * error_of() can turn into a text to compare.
 */
#include "support/testing.h"

#include <QDir>
#include <QProcess>

#include <fstream>

// GoogleTest finds these by the namespace of their argument, so they must stand in Qt's, which may
// be a named one.
QT_BEGIN_NAMESPACE

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

QT_END_NAMESPACE

namespace velmo {

void PrintTo(const Decimal& number, std::ostream* out)
{
    *out << number.text();
}

void PrintTo(const WorkerReport& report, std::ostream* out)
{
    *out << '[' << int(report.code) << ", " << report.text << ']';
}

QString error_of(const std::function<void()>& action)
{
    // Only an Error becomes a text; any other exception goes on to the caller.
    try {
        action();
    } catch (const Error& error) {
        return error.text();
    }
    return "(no error)";
}

void create_file_named(const QByteArray& path)
{
    if (!std::ofstream(path.toStdString()))
        throw Error("cannot create " + QString::fromUtf8(path));
}

QString source_path(const QString& relative_path)
{
    return QDir(VELMO_SOURCE_DIR).filePath(relative_path);
}

QString run_python(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(python, QStringList{"-X", "utf8", "-c", program} + arguments);
    // False after two minutes, and also where the interpreter could not start. A crash needs its
    // own check, since exitCode() means nothing then.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw Error("python failed: " + process.readAllStandardError());
    return process.readAllStandardOutput();
}

} // namespace velmo
