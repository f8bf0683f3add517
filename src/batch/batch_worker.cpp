/*
 * Runs the batch on a background thread and passes its log lines and its last text back as
 * reports.
 */
#include "batch/batch_worker.h"

#include "batch/batch_run.h"

namespace velmo {

Piliang_Runthread::Piliang_Runthread(Sleep sleep)
    : m_sleep(std::move(sleep))
{
}

void Piliang_Runthread::start(const Log& log)
{
    if (m_end) {
        // The old run must return before the flag is cleared, or it would miss the stop and go on.
        m_thread.finish_job();
        m_end = false;
    }
    m_thread.start_job(std::bind_front(&Piliang_Runthread::run, this),
                       [log](const WorkerReport& report) { log(report.text); });
}

WorkerReport Piliang_Runthread::run(const Reporter& report) const
{
    const Log log = [&](const QString& text) { report({ReportCode::Notice, text}); };
    return {ReportCode::Stopped, run_batch({log, m_sleep, m_end})};
}

} // namespace velmo
