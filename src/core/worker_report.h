#pragma once

#include <QString>

#include <functional>

namespace velmo {

enum class ReportCode {
    Stopped,   ///< The job is over; the text is for a message box.
    Finished,  ///< The job is over and has left a list in `main`.
    Notice,    ///< A warning or a progress line; the job goes on.
    Quota,     ///< The text is the remaining smart-coding quota; the job goes on.
    Clipboard, ///< The text is for the clipboard, which belongs to the window's thread.
};

struct WorkerReport
{
    ReportCode code = ReportCode::Stopped;
    QString text;

    bool is_final() const { return code == ReportCode::Stopped || code == ReportCode::Finished; }
    bool operator==(const WorkerReport&) const = default;
};

/// How a job reports while it works. Its final report is its return value.
using Reporter = std::function<void(const WorkerReport&)>;

/// The final report of `job`, or of its failure: a Refusal's bare text, and the description of
/// anything else behind `prefix`.
WorkerReport guarded_job(const QString& prefix, const std::function<WorkerReport()>& job);

/// True on a worker's thread once the program is ending and waits for the job. A job that works
/// through a queue asks between two items, and leaves the rest for the next run.
bool is_job_abandoned();

} // namespace velmo
