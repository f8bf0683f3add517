#pragma once

class Ui_MainWindow;

namespace velmo {

/// Sets the main window's focus order: the tab bar, then one chain through the widgets of all
/// eight pages. Focusable widgets outside the chain follow it in the order they were made.
void set_focus_chain(Ui_MainWindow& form);

} // namespace velmo
