#pragma once

#include "ui/window_context.h"

namespace velmo {

/// The commands that turn the organized list into files.
class ListOutput : public QObject
{
public:
    explicit ListOutput(WindowContext& window);

    void gen_fp_xml();

    /// No button reaches this one.
    void gen_fp_excel();

private:
    void run(const std::function<void(const Settings&)>& output);

    WindowContext& m_window;
};

} // namespace velmo
