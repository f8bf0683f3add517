#include "batch/hand_over.h"

#include "core/disk_names.h"
#include "core/error.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/paths.h"

#include <QDir>

namespace velmo {

namespace {

constexpr std::chrono::seconds poll_period{1};
constexpr int longest_wait = 300; // polls

constexpr auto time_out_text = "开具发票超时，请确认是否点击了批量开具，或网络连接是否正常。\n "
                               "您可等待发票上传完成后，再次执行。";

enum class WaitEnd { Taken, Stopped, TimedOut };

/// One file on its way from the pool to the issuing program.
class HandOver
{
public:
    explicit HandOver(const QString& xml_file_path)
        : m_pool_path(xml_file_path)
        , m_name(QFileInfo(xml_file_path).fileName())
        , m_import_path(QDir(paths::imports).filePath(m_name))
    {
    }

    void offer() const { move_file(m_pool_path, m_import_path); }
    bool is_on_offer() const { return QFileInfo::exists(m_import_path); }

    /// False when the issuing program was quicker. Only the move itself can tell.
    bool withdraw() const
    {
        try {
            move_file(m_import_path, m_pool_path);
            return true;
        } catch (const Error&) {
            if (is_on_offer())
                throw;
            return false;
        }
    }

    /// Reads the result of a file that has been taken, and fetches the file back unless it was, or
    /// may have been, issued.
    BatchResult settle(std::vector<PassedBy>& passed_by) const
    {
        BatchResult result = read_result(passed_by);
        if (result.code == BatchResult::not_issued)
            move_file(QDir(paths::backups).filePath(m_name), m_pool_path);
        return result;
    }

private:
    /// A folder of a result's name is no result, and is passed by without a word.
    BatchResult read_result(std::vector<PassedBy>& passed_by) const
    {
        const QString stem = QFileInfo(m_name).completeBaseName();
        for (const char* ending : {"_开票结果.xml", "_开票结果.txt"}) {
            const QString path = full_path(QDir(paths::results).filePath(stem + ending));
            const DiskEntry entry = disk_entry_at(disk_path(path));
            if (entry.kind == EntryKind::File)
                return get_kp_res(path);
            if (entry.kind == EntryKind::Other)
                passed_by.push_back({entry.path, reason_not_to_open(entry)});
        }
        return {BatchResult::not_issued, "错误：未找到开票结果文件。"};
    }

    const QString m_pool_path;
    const QString m_name;
    const QString m_import_path;
};

/// Unless the file has been taken, it is back in the pool afterwards.
WaitEnd wait_until_taken(const HandOver& file, const RunControl& control)
{
    for (int wait_time = 1; file.is_on_offer(); ++wait_time) {
        if (control.end)
            return file.withdraw() ? WaitEnd::Stopped : WaitEnd::Taken;
        control.sleep(poll_period);
        control.log(QString("等待时间：%1秒").arg(wait_time));
        if (wait_time > longest_wait)
            return file.withdraw() ? WaitEnd::TimedOut : WaitEnd::Taken;
    }
    return WaitEnd::Taken;
}

} // namespace

std::optional<BatchResult> import_single_file(const QString& xml_file_path,
                                              const RunControl& control,
                                              std::vector<PassedBy>& passed_by)
{
    const HandOver file(xml_file_path);
    file.offer();
    try {
        const WaitEnd wait_end = wait_until_taken(file, control);
        if (wait_end == WaitEnd::Taken)
            return file.settle(passed_by);
        if (wait_end == WaitEnd::TimedOut)
            return BatchResult{BatchResult::not_issued, time_out_text};
        control.log("恢复xml到导入文件夹。");
        return std::nullopt;
    } catch (...) {
        file.withdraw();
        throw;
    }
}

} // namespace velmo
