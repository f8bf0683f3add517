#pragma once

#include "ui/window_context.h"

#include <QObject>

#include <optional>

namespace velmo {

/// The two options that speak to the user before they are saved. Where one of them sets its own
/// box back, its slot runs again, nested.
class OptionBoxes : public QObject
{
public:
    explicit OptionBoxes(WindowContext& window);

private:
    void is_keep_djsl_change();
    void is_djhb_change();
    std::optional<int> ask_hbsw();

    WindowContext& m_window;
    Ui_MainWindow& m_form;
};

} // namespace velmo
