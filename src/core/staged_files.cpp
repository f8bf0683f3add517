#include "core/staged_files.h"

#include "core/disk_names.h"
#include "core/disk_sync.h"
#include "core/error.h"
#include "core/file_errors.h"
#include "core/file_moves.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace velmo {

namespace {

/// Ends the names of staged files. Neither they nor Windows' short names of them end in ".xml", so
/// that no search for import files finds them.
constexpr auto staged_suffix = ".velmo-tmp";

/// Ends the name of a staged file beside another: a number of its own, and the suffix.
QString staged_ending()
{
    return '.' + QString::number(QRandomGenerator::system()->generate(), 36) + staged_suffix;
}

/// Why a file could not be renamed to `path`. A folder in the way is named in Qt's words, as a file
/// saved through QSaveFile names it.
QString rename_error_text(const QString& path, const std::error_code& error)
{
    if (QFileInfo(path).isDir())
        return QSaveFile::tr("Filename refers to a directory");
    return error_text(error);
}

} // namespace

StagedFiles::~StagedFiles()
{
    for (std::size_t index = m_placed; index < m_files.size(); ++index)
        QFile::remove(m_files[index].staged);
}

void StagedFiles::add(const QString& path, const QByteArray& bytes)
{
    // A name of its own: neither another run's file nor one that a killed run left is met.
    QFile file;
    bool is_open = false;
    do {
        file.setFileName(path + staged_ending());
        is_open = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    } while (!is_open && file.exists());
    if (!is_open)
        fail(path, file.errorString());
    m_files.push_back({path, file.fileName()});
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        file.remove();
        m_files.pop_back();
        fail(path, reason);
    }
}

void StagedFiles::sync(std::initializer_list<StagedFiles*> groups)
{
    QStringList staged;
    for (const StagedFiles* group : groups) {
        for (std::size_t index = group->m_synced; index < group->m_files.size(); ++index)
            staged << group->m_files[index].staged;
    }
    sync_files(staged);
    for (StagedFiles* group : groups)
        group->m_synced = group->m_files.size();
}

void StagedFiles::place(std::size_t count)
{
    sync({this});

    QSet<QString> folders;
    std::optional<Error> failure;
    for (; m_placed < std::min(count, m_files.size()); ++m_placed) {
        const File& file = m_files[m_placed];
        if (const std::error_code error =
                rename_entry(disk_path(file.staged), disk_path(file.path))) {
            failure = error_at(file.path, rename_error_text(file.path, error));
            break;
        }
        folders.insert(QFileInfo(file.path).absolutePath());
    }
    for (const QString& folder : std::as_const(folders))
        sync_folder(folder);
    m_durable = m_placed;
    if (failure)
        throw *failure;
}

bool is_staged_name(const QString& name)
{
    return is_staged_name(disk_path(name));
}

bool is_staged_name(const std::filesystem::path& name)
{
    return ends_with_ascii(name, staged_suffix);
}

std::filesystem::path staged_name_beside(const std::filesystem::path& path)
{
    std::filesystem::path staged = path;
    staged += staged_ending().toStdU16String();
    return staged;
}

} // namespace velmo
