#pragma once

#include "batch/hand_over.h"
#include "ui/runthread.h"

namespace velmo {

/// Runs one batch at a time in the background.
class Piliang_Runthread
{
public:
    explicit Piliang_Runthread(Sleep sleep);
    /// Stops a run and waits for it, which leaves no file in the import folder.
    ~Piliang_Runthread() { stop(); }

    /// True until a run has returned, which a stopped one needs a moment for.
    bool is_running() const { return m_thread.is_busy(); }
    /// Running, and not asked to stop.
    bool is_busy() const { return is_running() && !m_end; }

    /// Refuses if busy, and waits for a stopped run. `log` gets the texts on the caller's thread.
    void start(const Log& log);
    void stop() { m_end = true; }

private:
    WorkerReport run(const Reporter& report) const;

    const Sleep m_sleep;
    std::atomic<bool> m_end = false;
    Runthread m_thread; ///< last, because its job uses the members above
};

} // namespace velmo
