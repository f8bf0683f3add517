#pragma once

#include "core/worker_report.h"

#include <QThread>

#include <functional>

namespace velmo {

/// Work for another thread. It holds copies of its inputs and returns its final report.
using Job = std::function<WorkerReport(const Reporter&)>;

/// Gets a job's reports on the window's thread, in order and the final one last.
using ReportHandler = std::function<void(const WorkerReport&)>;

/// Runs one job at a time in the background.
class Runthread : private QThread
{
public:
    /// Waits for a running job, which sees is_job_abandoned(). Its remaining reports are dropped.
    ~Runthread() override;

    /// True until the final report reaches the handler, which may thus start the next job.
    bool is_busy() const { return m_is_busy; }

    /// Throws the Refusal that asks the user to wait, if busy.
    void refuse_if_busy() const;

    /// Refuses if busy. An exception that escapes `job` becomes its final report, with the code
    /// Stopped. `handler` must not throw.
    void start_job(Job job, ReportHandler handler);

    /// Blocks until a running job has returned, and hands its remaining reports to the handler.
    void finish_job();

private:
    void run() override;

    Job m_job;
    ReportHandler m_handler;
    bool m_is_busy = false;
};

/// The Refusal of a command that has to wait for a job.
inline constexpr auto busy_message = "正在执行后台操作，请稍后再试。";

} // namespace velmo
