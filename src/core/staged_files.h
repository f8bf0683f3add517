#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace velmo {

/// Many files that each appear under their names only when whole, at the cost of one sync: each is
/// written under a name of its own beside its place, all are synced together, and only then are
/// they renamed into place, in order, and their folders synced. What is not placed is removed when
/// the object ends; a killed program leaves it behind, under a name that is_staged_name() knows.
/// Every function throws an Error that names the file when it fails.
class StagedFiles
{
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();

    /// Writes the file beside `path`.
    void add(const QString& path, const QByteArray& bytes);

    /// Makes the contents of the files added to all `groups` durable at once, at one sync for each
    /// file system that they are on (on FUSE, one for each file), so that placing them later waits
    /// for no more than their folders.
    static void sync(std::initializer_list<StagedFiles*> groups);

    /// Puts the first `count` of the files added in place, syncing first what sync() has not; the
    /// others stay staged. When it throws, placed() tells how far it came.
    void place(std::size_t count);
    /// Puts all the files added in place.
    void place() { place(m_files.size()); }

    /// How many of the files, from the first on, are under their names.
    std::size_t placed() const { return m_placed; }
    /// How many of them stay there through a power failure: all that are placed, or none.
    std::size_t durable() const { return m_durable; }

private:
    struct File
    {
        QString path;
        QString staged;
    };

    std::vector<File> m_files;
    std::size_t m_synced = 0;
    std::size_t m_placed = 0;
    std::size_t m_durable = 0;
};

/// Whether a file of that name is one that StagedFiles wrote, and never placed.
bool is_staged_name(const QString& name);
bool is_staged_name(const std::filesystem::path& name);

/// A name of its own beside `path`, which is_staged_name() knows, for a file that is written there
/// whole before it is renamed to `path`.
std::filesystem::path staged_name_beside(const std::filesystem::path& path);

} // namespace velmo
