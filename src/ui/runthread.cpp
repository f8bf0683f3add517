#include "ui/runthread.h"

#include "core/error.h"

#include <QCoreApplication>

#include <utility>

namespace velmo {

Runthread::~Runthread()
{
    requestInterruption();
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

void Runthread::finish_job()
{
    wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
    const Job job = std::exchange(m_job, {});
    const Reporter reporter = [&](const WorkerReport& report) { send(report, false); };
    send(guarded_job({}, [&] { return job(reporter); }), true);
}

} // namespace velmo
