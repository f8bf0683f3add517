/*
 * Plays the issuing program's side of a run: it answers an offered file through the results folder
 * and moves the file to the backups, while places() shows where the invoices ended up.
 */
#include "issuing_program.h"

#include "core/file_moves.h"
#include "core/files.h"
#include "core/paths.h"
#include "support/testing.h"

#include <QDir>

namespace velmo {

QString refusal_answer(const QString& reason, int digit)
{
    return QString("单据号:1,开具结果:%1,开具失败原因:%2").arg(QString::number(digit), reason);
}

QString take_import_file(const QString& answer)
{
    const QDir imports(paths::imports);
    const QString name = imports.entryList({"*.xml"}, QDir::Files, QDir::Name).value(0);
    if (name.isEmpty())
        return name;
    // Just the ending is cut off, so "1-甲.有限.xml" is answered in "1-甲.有限_开票结果.txt".
    if (!answer.isNull())
        write_file(answer, QDir(paths::results).filePath(name.chopped(4) + "_开票结果.txt"));
    move_file(imports.filePath(name), QDir(paths::backups).filePath(name));
    return name;
}

void put_files(const QString& folder, const QStringList& names)
{
    ensure_folder(folder);
    for (const QString& name : names)
        write_bytes(QDir(folder).filePath(name), "<Kp/>");
}

Places places()
{
    // Folders are listed too, and sorted by name, so two Places can be compared directly.
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    };
    return {entries(paths::pool), entries(paths::imports), entries(paths::backups)};
}

// GoogleTest finds this by its name and prints a failed comparison with it.
void PrintTo(const Places& places, std::ostream* out)
{
    *out << "pool: " << places.pool.join(' ') << "; imports: " << places.imports.join(' ')
         << "; backups: " << places.backups.join(' ');
}

} // namespace velmo
