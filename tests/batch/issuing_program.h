#pragma once

// A stand-in for the issuing program, and the folders that it shares with a run.

#include <QStringList>

namespace velmo {

inline constexpr auto issued_answer = "单据号:1,开具结果:1,对应发票信息:普通发票,4400,0001";

QString refusal_answer(const QString& reason, int digit = 0);

/// Takes the first ".xml" file of the import folder and returns its name: writes `answer` as its
/// result file, unless that is null, and then moves it to the backup folder.
QString take_import_file(const QString& answer);

/// Creates the folder and these files in it.
void put_files(const QString& folder, const QStringList& names);

/// The entries of the folders where an invoice can be.
struct Places
{
    QStringList pool;
    QStringList imports;
    QStringList backups;

    bool operator==(const Places&) const = default;
};

Places places();
void PrintTo(const Places& places, std::ostream* out);

} // namespace velmo
