#pragma once

#include "ui/window_context.h"

#include <QObject>

namespace velmo {

/// The about tab, and the support contact on the main tab.
class AboutTab : public QObject
{
public:
    explicit AboutTab(WindowContext& window);

private:
    void about_tab_init();
    void copy_qq();
    void online_talk();

    WindowContext& m_window;
};

} // namespace velmo
