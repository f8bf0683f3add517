/*
 * Works through the pool until it is empty, the operator stops the run or a result needs
 * attention. Each round takes the first usable file, hands it over, waits for the outcome and
 * judges it; an optional text travels back up, and the first one that is set ends the run. A file
 * refused for an offline limit is back in the pool, so the next round simply tries it again.
 */
#include "batch/batch_run.h"

#include "batch/folders.h"
#include "core/disk_names.h"
#include "core/error.h"
#include "core/file_moves.h"
#include "core/folder_listing.h"
#include "core/paths.h"
#include "core/text.h"

#include <QFileInfo>

namespace velmo {

namespace {

constexpr std::chrono::seconds offline_pause{5};
constexpr int most_offline_pauses = 100; // in a whole run
constexpr int rule_width = 100;

constexpr auto stop_text = "请检查实际开票情况，“单张发票导入”文件夹中，为剩余未开票的xml。";

/// A refusal that passes by itself, once the issuing program has uploaded its invoices.
struct OfflineLimit
{
    const char* phrase;
    const char* notice;
};

// The phrases are searched for anywhere in the refusal, so text around them does no harm.
constexpr OfflineLimit offline_limits[] = {
    {"离线发票累计金额超限", "离线发票累计金额超限，等待5秒。"},
    {"超过离线开票限定金额", "离线发票累计金额超限，等待5秒。"},
    {"离线开票时间超限", "离线开票时间超限，等待5秒。"},
    {"存在未上传发票", "存在未上传发票，等待5秒。"},
};

const OfflineLimit* find_offline_limit(const QString& refusal)
{
    for (const OfflineLimit& limit : offline_limits) {
        if (refusal.contains(limit.phrase))
            return &limit;
    }
    return nullptr;
}

QString trouble(const QString& text)
{
    return QString("%1，%2").arg(trouble_prefix, text);
}

class BatchRun
{
public:
    explicit BatchRun(const RunControl& control)
        : m_control(control)
    {
    }

    QString run()
    {
        prepare_folders();
        m_control.log("xml文件库检查。");
        if (is_pool_empty())
            return "单张发票导入文件夹不存在xml文件。";

        m_control.log("开始导入。");
        while (!is_pool_empty()) {
            if (const std::optional<QString> last_text = import_next_file())
                return *last_text;
        }
        return "全部xml文件已经导入完成，请检查。";
    }

private:
    void prepare_folders() const
    {
        m_control.log("开始导入：");
        m_control.log("检测文件夹是否存在。");
        create_batch_folders();
        // With a file waiting in the pool, the import folder is cleared so that the issuing
        // program sees only what this run offers.
        if (!get_next_file_path())
            return; // the import folder may hold new invoices that have yet to be moved
        m_control.log("清空导入文件");
        empty_import_folder(m_control.log);
    }

    /// This and evaluate() return the run's last text, or nothing when it goes on.
    std::optional<QString> import_next_file()
    {
        if (m_control.end)
            return stop_text;
        // The count is not reset by a success. After 100 pauses of 5 seconds, 500 seconds in all,
        // the next round ends here.
        if (m_wait_count >= most_offline_pauses)
            return "发票离线限额超限，第100次导入失败，请打开发票查询，点击“手动发票上传”。";

        std::vector<PassedBy> passed_by;
        const std::optional<QString> path = get_next_file_path(&passed_by);
        for (const PassedBy& entry : passed_by)
            log_once(entry);
        m_control.log("判断文件是否存在:" + (path ? shown_path(*path) : "None"));
        // The pool is not empty, yet holds nothing that can be handed over, so another round would
        // find the same.
        if (!path)
            return "获取xml文件失败，导入文件夹可能存在其他格式的文件。";

        m_control.log("开始导入:" + shown_path(*path));
        std::optional<BatchResult> result;
        passed_by.clear();
        try {
            result = import_single_file(*path, m_control, passed_by);
        } catch (const FileGone& gone) {
            // Only the loss of the pool file itself is harmless, as the next round lists the pool
            // again. Any other missing file ends the run through run_batch.
            if (gone.path() != *path)
                throw;
            log_once(gone.passed_by()); // the operator or a virus scanner was quicker
            return std::nullopt;
        }
        for (const PassedBy& entry : passed_by)
            log_once(entry);
        m_control.log("开票结果判断");
        // No result means that the operator's stop came while the file was on offer, and it has
        // been moved back.
        if (!result)
            return stop_text;
        return evaluate(*result, shown_path(QFileInfo(*path).fileName()));
    }

    std::optional<QString> evaluate(const BatchResult& result, const QString& shown_name)
    {
        if (result.code == BatchResult::issued) {
            m_control.log("开票成功，开始下一个。\n" + QString(rule_width, '-'));
            return std::nullopt;
        }
        // Neither issued nor clearly refused: the file may have been issued, so the run ends
        // rather than risk a second invoice.
        if (result.code != BatchResult::not_issued) {
            return trouble(
                QString("%1的开具结果为%2：%3")
                    .arg(shown_name, QString::number(result.code), abridged(result.text)));
        }
        // A timeout also arrives as not_issued, but its text matches no limit, so it ends the run.
        const OfflineLimit* limit = find_offline_limit(result.text);
        if (!limit)
            return trouble(abridged(result.text));
        ++m_wait_count;
        m_control.log(limit->notice);
        m_control.sleep(offline_pause);
        return std::nullopt;
    }

    /// Each pass lists the pool afresh; the log names what it passes by once.
    void log_once(const PassedBy& entry)
    {
        if (m_passed_by.add(entry))
            m_control.log(entry.text());
    }

    const RunControl& m_control;
    int m_wait_count = 0;
    PassedBySoFar m_passed_by;
};

} // namespace

// Failures become a text as well, with the prefix by which the window knows to show a message box.
QString run_batch(const RunControl& control)
{
    try {
        return BatchRun(control).run();
    } catch (const std::exception& failure) {
        return trouble(shown_text(failure));
    }
}

} // namespace velmo
