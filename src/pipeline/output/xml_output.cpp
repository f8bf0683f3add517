#include "core/disk_names.h"
#include "core/error.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/made_apart.h"
#include "core/staged_files.h"
#include "core/text.h"
#include "pipeline/arithmetic/fapiao.h"
#include "pipeline/organize/documents.h"
#include "pipeline/output/checks.h"
#include "pipeline/output/invoice_xml.h"
#include "pipeline/output/output.h"
#include "pipeline/totals.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <unordered_set>

namespace velmo {

namespace {

constexpr int serial_djh_length = 7;

struct ImportFile
{
    QString name;
    QByteArray content;
    qint64 invoice_id = 0; ///< of an electronic request
};

/// Removes the old import files, and what a killed run staged, whatever bytes their names hold:
/// the issuing program would take such a file all the same. A staged file is no import file and
/// never copied, so that one that stays is in nobody's way. A folder of another file system is
/// passed by.
void remove_old_files_under(const std::filesystem::path& folder, std::vector<PassedBy>& passed_by)
{
    std::vector<DiskEntry> entries;
    try {
        entries = list_entries(folder);
    } catch (const Error&) {
        return; // as an empty folder: nothing can be taken from it either
    }
    for (const DiskEntry& entry : entries) {
        if (entry.is_own_folder) {
            remove_old_files_under(entry.path, passed_by);
        } else if (entry.is_mount_point) {
            passed_by.push_back({entry.path, reason_to_pass_by(entry)});
        } else if (ends_with_ascii(entry.name(), ".xml")) {
            remove_entry(entry.path);
        } else if (is_staged_name(entry.name())) {
            std::error_code ignored;
            std::filesystem::remove(entry.path, ignored);
        }
    }
}

/// Returns what it passed by.
std::vector<PassedBy> remove_old_import_files()
{
    std::vector<PassedBy> passed_by;
    try {
        remove_old_files_under(disk_path(paths::imports), passed_by);
        return passed_by;
    } catch (const Error&) {
        throw Refusal(
            "生成失败。\n原因：“导入文件”中的xml文件被占用。\n解决：请关闭相关文件后重试。");
    }
}

QString serial_number(const QString& djh_time, const InvoiceRow& head)
{
    return djh_time + padded_number(head.djh, serial_djh_length);
}

QString import_file_name(const QString& serial, const InvoiceRow& head)
{
    return serial + '-' + without_file_name_characters(head.gfmc) + ".xml";
}

/// Refuses two documents whose files would replace one another, as "1" of buyer "2-甲" and
/// "0000001-2" of buyer "甲" would. All names of a run share the stamp, so it can be left out.
void check_file_names(const InvoiceRows& rows)
{
    QHash<QString, const InvoiceRow*> heads;
    for (const DocumentRun document : document_runs(std::span(rows))) {
        const InvoiceRow& head = document.front();
        const QString key = windows_name_key(import_file_name(serial_number("", head), head));
        if (const InvoiceRow* other = heads.value(key)) {
            throw Refusal(QString("生成失败：单据号%1（购方%2）和单据号%3（购方%4）的xml文件同名，"
                                  "请修改单据号或购方名称后重新导入。")
                              .arg(quoted(other->djh), quoted(other->gfmc), quoted(head.djh),
                                   quoted(head.gfmc)));
        }
        heads.insert(key, &head);
    }
}

struct OpenList
{
    Database database;
    InvoiceRows rows;
    std::vector<PassedBy> passed_by; ///< in 导入文件
};

/// Opens the database and reads the list while the old import files go, which takes as long: the
/// one changes nothing that the other reads. Should both fail, the removal's refusal comes first,
/// as the removal does. Where no thread can be had, the removal waits for the list.
OpenList open_list_removing_old_files()
{
    std::future<std::vector<PassedBy>> removal =
        std::async(std::launch::async | std::launch::deferred, remove_old_import_files);
    try {
        Database database;
        InvoiceRows rows = read_list(database);
        std::vector<PassedBy> passed_by = removal.get();
        return {std::move(database), std::move(rows), std::move(passed_by)};
    } catch (...) {
        if (removal.valid())
            removal.get();
        throw;
    }
}

InvoiceRows checked_list(Database& database, InvoiceRows rows, const Settings& settings)
{
    repair_codes(database, rows);
    for (const Field field : {Field::djh, Field::gfmc, Field::spmc})
        check_filled(rows, field);
    check_codes_present(database, rows, 1);
    check_rates_and_limit(database, rows, settings);
    if (has_deduction(rows) && std::ranges::any_of(rows, [](auto& row) { return row.xh > 1; }))
        throw Refusal(fapiao::mixed_deduction_message);
    check_file_name_characters(rows);
    check_document_numbers(rows, serial_djh_length); // "1" and "01" would share a serial
    check_file_names(rows);
    return rows;
}

/// The PDF service knows the salt, and so can tell a request that Velmo made.
QString hash_xml(const QStringList& values, const QString& salt)
{
    return cal_md5(values.join(',') + ',' + salt);
}

Statement prepare_request_rows(Database& database)
{
    return database.prepare("INSERT INTO invoice(fpqqlsh, hash, email, buyer_name, "
                            "buyer_tax_number, seller_name, seller_tax_number, hjje, hjse, jshj) "
                            "VALUES("
                            + placeholders(10) + ')');
}

qint64 record_request(Database& database, Statement& insert, const QString& serial,
                      const InvoiceRow& head, const ElectronicRequest& request,
                      const Settings& settings, const QString& salt)
{
    const QString hash = hash_xml(
        {serial, head.gfmc, head.gfsh, settings.xfmc, settings.xfsh, request.hjje, request.hjse},
        salt);
    insert.execute({serial, hash, head.email, head.gfmc, head.gfsh, settings.xfmc, settings.xfsh,
                    request.hjje, request.hjse, request.jshj});
    return database.last_insert_id();
}

/// The history copies of both kinds that a run's serials can meet. Those are the copies of the
/// stamp's hour: each folder is read once for each hour that the stamp walks into, keeping only the
/// names of that hour, whose digits are the same in any case. The first reading also finds what a
/// killed run staged there, of any stamp, which holds its serial until remove_staged().
class HistoryCopies
{
public:
    /// The names that begin with `djh_time`, as Windows tells them apart, in order.
    QStringList of_second(const QString& djh_time)
    {
        if (const QString hour = djh_time.left(8); hour != m_hour) {
            read_hour(hour);
            m_hour = hour;
        }
        QStringList names;
        for (const QString& name : m_names) {
            if (name.startsWith(djh_time))
                names << windows_name_key(name);
        }
        names.sort();
        return names;
    }

    /// Removes the staged files that the first reading found, as far as it can: such a file is in
    /// nobody's way.
    void remove_staged() const
    {
        std::error_code ignored;
        for (const std::filesystem::path& path : m_staged)
            std::filesystem::remove(path, ignored);
    }

private:
    void read_hour(const QString& hour)
    {
        const bool is_first = m_hour.isEmpty();
        const auto of_hour = disk_path(hour).native();
        const auto is_wanted = [&](const std::filesystem::path& name) {
            return name.native().starts_with(of_hour) || (is_first && is_staged_name(name));
        };
        m_names.clear();
        for (const QString folder : {paths::paper_history, paths::electronic_history}) {
            if (!QFileInfo(folder).isDir())
                continue;
            for (const DiskEntry& entry : list_entries(folder, is_wanted)) {
                const std::filesystem::path name = entry.name();
                if (name.native().starts_with(of_hour)) // whatever bytes follow its stamp
                    m_names << leading_text(name);
                if (is_first && is_staged_name(name) && entry.kind != EntryKind::Folder)
                    m_staged.push_back(entry.path);
            }
        }
    }

    QString m_hour;
    QStringList m_names;
    std::vector<std::filesystem::path> m_staged;
};

bool names_a_copy(const QStringList& sorted_names, const QString& serial)
{
    const QString prefix = serial + '-';
    const auto next = std::lower_bound(sorted_names.begin(), sorted_names.end(), prefix);
    return next != sorted_names.end() && next->startsWith(prefix);
}

/// The serials of the requests that begin with `djh_time`. They sort from the stamp up to the stamp
/// with its last digit raised by one: a range that the index serves, where substr() or LIKE would
/// read every row.
QSet<QString> requests_of(Database& database, const QString& djh_time)
{
    QString after = djh_time;
    after.back() = QChar(after.back().unicode() + 1);
    QSet<QString> serials;
    for (const Values& row : database.rows(
             "SELECT fpqqlsh FROM invoice WHERE fpqqlsh >= ? AND fpqqlsh < ?", {djh_time, after}))
        serials.insert(to_text(row.front()));
    return serials;
}

/// The run's stamp: the clock's second, or the first after it that gives no serial in use, so that
/// two runs in one second, or after the clock was set back, share no serial, file or copy. A serial
/// is in use once a request row or a history copy bears it.
QString djh_time_for(Database& database, const InvoiceRows& rows, const QDateTime& now,
                     HistoryCopies& history)
{
    for (QDateTime second = now;; second = second.addSecs(1)) {
        const QString djh_time = QLocale::c().toString(second, "yyMMddHHmmss");
        const QSet<QString> used = requests_of(database, djh_time);
        const QStringList copies = history.of_second(djh_time);
        const auto is_free = [&](const DocumentRun document) {
            const QString serial = serial_number(djh_time, document.front());
            return !used.contains(serial) && !names_a_copy(copies, windows_name_key(serial));
        };
        if (std::ranges::all_of(document_runs(std::span(rows)), is_free))
            return djh_time;
    }
}

/// Makes the files in memory and stores the rows of the requests, so that the issuing program can
/// never take a request that Velmo has no record of. The texts are made apart, and are taken up in
/// order, as one loop would have made them.
std::vector<ImportFile> prepare_files(Database& database, const InvoiceRows& rows,
                                      const QString& djh_time, const Settings& settings,
                                      const QString& salt)
{
    const std::vector<DocumentRun> documents = document_runs(std::span(rows));
    std::vector<QString> serials;
    serials.reserve(documents.size());
    for (const DocumentRun document : documents)
        serials.push_back(serial_number(djh_time, document.front()));
    const auto name_of = [&](std::size_t index) {
        return import_file_name(serials[index], documents[index].front());
    };
    std::vector<ImportFile> files;
    Transaction transaction(database);
    Statement insert = prepare_request_rows(database);
    if (settings.kplx != InvoiceKind::Electronic) {
        const MadeApart<QByteArray> contents(documents.size(), [&](std::size_t index) {
            return gen_single_xml(documents[index], serials[index], settings);
        });
        for (std::size_t index = 0; index < documents.size(); ++index)
            files.push_back({name_of(index), contents[index]});
    } else {
        const MadeApart<ElectronicRequest> requests(documents.size(), [&](std::size_t index) {
            return gen_single_dz_xml(documents[index], serials[index], settings);
        });
        for (std::size_t index = 0; index < documents.size(); ++index) {
            const ElectronicRequest& request = requests[index];
            const qint64 id = record_request(database, insert, serials[index],
                                             documents[index].front(), request, settings, salt);
            files.push_back({name_of(index), request.xml, id});
        }
    }
    transaction.commit();
    return files;
}

/// Where a copy of `content` is kept under `name`, whatever bytes it holds: nowhere when a copy of
/// it is there already. An older copy of other content stays, and this one goes beside it, as
/// "name (2).ext".
std::optional<std::filesystem::path> copy_path(const std::filesystem::path& history,
                                               const std::filesystem::path& name,
                                               const QByteArray& content)
{
    const std::filesystem::path extension = exact_extension(name);
    const auto& units = name.native();
    const std::filesystem::path stem = units.substr(0, units.size() - extension.native().size());
    std::filesystem::path path = history / name;
    std::error_code ignored;
    for (int number = 2; std::filesystem::exists(path, ignored); ++number) {
        if (read_bytes(path) == content)
            return std::nullopt;
        std::filesystem::path other = stem;
        other += " (" + std::to_string(number) + ')';
        other += extension.native();
        path = history / other;
    }
    return path;
}

/// Keeps a copy of a file that is not the run's own.
void keep_copy(const std::filesystem::path& history, const std::filesystem::path& name,
               const QByteArray& content)
{
    if (const std::optional<std::filesystem::path> path = copy_path(history, name, content))
        write_bytes(*path, content);
}

using PathOf = std::function<std::optional<QString>(const ImportFile&)>;

/// The first of the run's files staged, each where a PathOf says; one without a path needs no
/// place.
class Staging
{
public:
    /// Stages the first `count` files. Where fewer are staged, `failure` says why.
    Staging(const std::vector<ImportFile>& files, std::size_t count, const PathOf& path_of,
            std::optional<Error>& failure)
    {
        try {
            for (; m_ready < count; ++m_ready) {
                if (const std::optional<QString> path = path_of(files[m_ready])) {
                    m_staged.add(*path, files[m_ready].content);
                    m_file_of.push_back(m_ready);
                }
            }
        } catch (const Error& error) {
            failure = error;
        }
    }

    /// How many of the run's files, from the first on, are staged.
    std::size_t ready() const { return m_ready; }

    StagedFiles& staged() { return m_staged; }

    /// Puts the staged files of the first `count` in place, and returns how many of the run's
    /// files, from the first on, are in place. Where that is fewer, or a sync failed, `failure`
    /// says why. With `durable`, only files that are sure to outlast a power failure count.
    std::size_t place(std::size_t count, bool durable, std::optional<Error>& failure)
    {
        count = std::min(count, m_ready);
        const auto staged =
            std::size_t(std::ranges::lower_bound(m_file_of, count) - m_file_of.begin());
        try {
            m_staged.place(staged);
        } catch (const Error& error) {
            failure = error;
            if (const std::size_t done = durable ? m_staged.durable() : m_staged.placed();
                done < staged)
                return m_file_of[done];
        }
        return count;
    }

private:
    StagedFiles m_staged;
    std::vector<std::size_t> m_file_of; // the run's file of each one staged
    std::size_t m_ready = 0;
};

Refusal history_failure(const Error& error)
{
    // Taken for a failed run, it would be repeated, and every invoice issued twice.
    return Refusal("xml文件已在“导入文件”中，请勿重复生成。\n历史副本保存失败："
                   + shown_text(error));
}

/// Puts the files into 导入文件 and their copies into the history folder, all staged first and
/// synced at once. A paper invoice has no record of its serial but the history copy, so the copies
/// go first, as the requests' rows did; a copy whose file never went out only uses a serial. A
/// request's copy comes from memory after the files, which the issuing program may take at once. A
/// failure part-way leaves the files before the first that failed. Where every file is in place but
/// the disk did not confirm 导入文件, returns why.
std::optional<Error> write_import_files(Database& database, const QString& history,
                                        const std::vector<ImportFile>& files, InvoiceKind kind)
{
    const QDir imports(paths::imports);
    const PathOf import_path = [&](const ImportFile& file) {
        return std::optional(imports.filePath(file.name));
    };
    const PathOf copy_path_of = [&](const ImportFile& file) -> std::optional<QString> {
        const auto path = copy_path(disk_path(history), disk_path(file.name), file.content);
        return path ? text_of(*path) : std::nullopt; // a name of the run's is text
    };
    const bool is_paper = kind != InvoiceKind::Electronic;
    std::optional<Error> failure;
    std::optional<Error> copy_failure;
    Staging first(files, files.size(), is_paper ? copy_path_of : import_path, failure);
    Staging second(files, first.ready(), is_paper ? import_path : copy_path_of,
                   is_paper ? failure : copy_failure);
    Staging& copies = is_paper ? first : second;
    Staging& out_files = is_paper ? second : first;

    std::size_t out = 0;
    try {
        StagedFiles::sync({&first.staged(), &second.staged()});
        out = is_paper ? out_files.place(copies.place(files.size(), true, failure), false, failure)
                       : out_files.place(files.size(), false, failure);
    } catch (const Error& error) {
        failure = error;
    }
    if (out < files.size()) {
        // forget the requests that will not be made
        database.execute("DELETE FROM invoice WHERE id BETWEEN ? AND ?",
                         {files[out].invoice_id, files.back().invoice_id});
        if (out == 0)
            throw *failure;
        QStringList names;
        for (std::size_t index = 0; index < out; ++index)
            names << files[index].name;
        // The issuing program may take these; made again, they would be issued twice.
        throw Refusal(QString("生成中断。以下xml文件已在“导入文件”中，可能已被开票软件导入：\n"
                              "%1\n其余单据未生成，原因：%2\n"
                              "重新生成前，请先从清单中去掉以上单据，以免重复开票。")
                          .arg(quoted(names).join('\n'), shown_text(*failure)));
    }
    if (!is_paper)
        copies.place(files.size(), true, copy_failure);
    if (copy_failure)
        throw history_failure(*copy_failure);
    return failure;
}

/// Copies each file under `folder` that `is_left` takes, whatever bytes its name holds. What cannot
/// be opened, and a folder of another file system, is passed by.
void copy_files_under(const std::filesystem::path& folder, const std::filesystem::path& history,
                      const NameFilter& is_left, std::vector<PassedBy>& passed_by)
{
    std::vector<DiskEntry> entries;
    try {
        entries = list_entries(folder, is_left);
    } catch (const Error&) {
        return; // as an empty folder
    }
    for (const DiskEntry& entry : entries) {
        if (entry.is_own_folder)
            copy_files_under(entry.path, history, is_left, passed_by);
        else if (const QString reason = reason_not_to_open(entry); !reason.isEmpty())
            passed_by.push_back({entry.path, reason});
        else
            keep_copy(history, entry.name(), read_bytes(entry.path));
    }
}

/// Copies what is left of 导入文件 to the history folder: the files that are not this run's.
void write_history(const QString& history, const std::vector<ImportFile>& files,
                   std::vector<PassedBy>& passed_by)
try {
    std::unordered_set<std::filesystem::path::string_type> written;
    for (const ImportFile& file : files)
        written.insert(disk_path(file.name).native());
    const NameFilter is_left = [&](const std::filesystem::path& name) {
        return !written.contains(name.native()) && !is_staged_name(name);
    };
    copy_files_under(disk_path(paths::imports), disk_path(history), is_left, passed_by);
} catch (const Error& error) {
    throw history_failure(error);
}

QString summary(const Totals& totals, const InvoiceRows& rows, const Settings& settings,
                const std::vector<PassedBy>& passed_by)
{
    QString notes = settings.keep_djsl ? "" : "【请注意本次生成的数据，未保留单价数量。】";
    if (has_deduction(rows))
        notes += "\n【注意本次带有扣除额，如果是误填，请删除扣除额】";
    QStringList passed;
    PassedBySoFar named; // the removal and the copies may pass one by
    for (const PassedBy& entry : passed_by) {
        if (named.add(entry))
            passed << entry.text();
    }
    if (!passed.isEmpty())
        notes += '\n' + passed.join('\n');
    return QString("已生成xml文件，统计信息:\n%1\nxml文件位置：【导入文件】\n%2\n%3")
        .arg(fp_sum_msg(totals), full_path(paths::imports), notes);
}

} // namespace

QString gen_fp_xml(const Settings& settings, const QString& request_salt, const QDateTime& now)
{
    const QString history_dir =
        settings.kplx == InvoiceKind::Electronic ? paths::electronic_history : paths::paper_history;
    ensure_folder(paths::imports);
    ensure_folder(history_dir);

    auto [database, listed, passed_by] = open_list_removing_old_files();
    const InvoiceRows rows = checked_list(database, std::move(listed), settings);
    const Totals totals = totals_of(rows, settings.djlx);
    HistoryCopies history;
    const QString djh_time = djh_time_for(database, rows, now, history);
    history.remove_staged(); // what a killed run staged held its serial until now
    const auto files = prepare_files(database, rows, djh_time, settings, request_salt);
    const std::optional<Error> unconfirmed =
        write_import_files(database, history_dir, files, settings.kplx);
    write_history(history_dir, files, passed_by);
    if (unconfirmed) {
        // Made again, they would be issued twice.
        throw Refusal(QString("全部xml文件已在“导入文件”中，但磁盘未确认已写入，原因：%1\n"
                              "请勿重复生成。")
                          .arg(shown_text(*unconfirmed)));
    }
    return summary(totals, rows, settings, passed_by);
}

} // namespace velmo
