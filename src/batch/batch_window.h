#pragma once

#include "batch/hand_over.h"
#include "ui/runthread.h"

#include <QMainWindow>

class QTextBrowser;

namespace velmo {

void sleep_thread(std::chrono::seconds time);

/// The batch window. It has no parent and a worker of its own, so that a run goes on when the main
/// window is closed.
class Piliang_DirurQt : public QMainWindow
{
public:
    explicit Piliang_DirurQt(Sleep sleep = sleep_thread);
    /// Stops a run and waits for it, which leaves no file in the import folder.
    ~Piliang_DirurQt() override;

    /// True until a run has returned, which a stopped one needs a moment for.
    bool is_running() const { return m_worker.is_busy(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void move_file();
    void begin_import();
    void end_import();

    void update2(const QString& msg);
    void logBrowser_insert(const QString& text);

    /// Running, and not asked to stop.
    bool is_busy() const { return is_running() && !m_end; }

    const Sleep m_sleep;
    QTextBrowser* m_log = nullptr;
    std::atomic<bool> m_end = false;
    Runthread m_worker; ///< last, because its job uses the members above
};

} // namespace velmo
