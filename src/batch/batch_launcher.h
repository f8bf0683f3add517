#pragma once

#include "batch/batch_window.h"
#include "ui/window_context.h"

#include <memory>

namespace velmo {

/// The main window's button "特殊批量开具", and the batch window that it opened last.
class BatchLauncher : public QObject
{
public:
    explicit BatchLauncher(WindowContext& window);

    /// Throws a Refusal while a batch run has the import folder to itself.
    void refuse_if_running() const;

private:
    void piliang_gui();

    WindowContext& m_window;
    std::unique_ptr<Piliang_DirurQt> m_piliang_gui;
};

} // namespace velmo
