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

private:
    void piliang_gui();

    WindowContext& m_window;
    std::unique_ptr<Piliang_DirurQt> m_piliang_gui;
};

} // namespace velmo
