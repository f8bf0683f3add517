/*
 * Turns the exceptions of a job into its final report, and tells a running job when to leave off.
 */
#include "core/worker_report.h"

#include "core/error.h"

#include <QThread>

namespace velmo {

WorkerReport guarded_job(const QString& prefix, const std::function<WorkerReport()>& job)
{
    try {
        return job();
    } catch (const Refusal& refusal) {
        // This handler stands first, so that a Refusal never gets the prefix.
        return {ReportCode::Stopped, refusal.text()};
    } catch (const std::exception& failure) {
        return {ReportCode::Stopped, prefix + describe(failure)};
    }
}

bool is_job_abandoned()
{
    return QThread::currentThread()->isInterruptionRequested();
}

} // namespace velmo
