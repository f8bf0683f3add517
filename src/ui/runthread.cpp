#include "ui/runthread.h"

#include "core/error.h"

#include <utility>

namespace velmo {

namespace {

WorkerReport outcome_of(const Job& job, const Reporter& reporter)
{
    try {
        return job(reporter);
    } catch (const Refusal& refusal) {
        return {ReportCode::Stopped, refusal.text()};
    } catch (const std::exception& failure) {
        return {ReportCode::Stopped, describe(failure)};
    } catch (...) {
        return {ReportCode::Stopped, "Exception: unknown"};
    }
}

} // namespace

Runthread::~Runthread()
{
    wait();
}

void Runthread::refuse_if_busy() const
{
    if (m_is_busy)
        throw Refusal(busy_message);
}

void Runthread::start_job(Job job, ReportHandler handler)
{
    refuse_if_busy();
    wait(); // the previous job has reported its end, but its thread may still be returning
    m_job = std::move(job);
    m_handler = std::move(handler);
    m_is_busy = true;
    start();
}

void Runthread::run()
{
    // Each report takes a copy of the handler along: while a handler waits in a message box, the
    // job can end and the next one replace m_handler.
    const auto send = [this](const WorkerReport& report, bool is_last) {
        const auto deliver = [this, handler = m_handler, report, is_last] {
            m_is_busy = !is_last;
            handler(report);
        };
        QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
    };
    const WorkerReport outcome = outcome_of(
        std::exchange(m_job, {}), [&](const WorkerReport& report) { send(report, false); });
    send(outcome, true);
}

} // namespace velmo
