#pragma once

#include "batch/batch_worker.h"

#include <QMainWindow>

class QTextBrowser;

namespace velmo {

/// The batch window. It has no parent and a worker of its own, so that a run goes on when the main
/// window is closed.
class Piliang_DirurQt : public QMainWindow
{
public:
    explicit Piliang_DirurQt(Sleep sleep = sleep_thread);

    bool is_running() const { return m_worker.is_running(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void move_file();
    void begin_import();
    void end_import();

    void update2(const QString& msg);
    void logBrowser_insert(const QString& text);

    QTextBrowser* m_log = nullptr;
    Piliang_Runthread m_worker;
};

} // namespace velmo
