#pragma once

#include "ui/window_context.h"

namespace velmo {

class BatchLauncher;

/// The commands that turn the organized list into files.
class ListOutput : public QObject
{
public:
    ListOutput(WindowContext& window, const BatchLauncher& batch);

    void gen_fp_xml();

    /// No button reaches this one.
    void gen_fp_excel();

private:
    void run(const std::function<void(const Settings&)>& output);

    WindowContext& m_window;
    const BatchLauncher& m_batch;
};

} // namespace velmo
