#pragma once

#include "app/stored_settings.h"

#include <optional>

class Ui_MainWindow;

namespace velmo {

/// The places that the merge box's caption carries; none when they are no whole number.
std::optional<int> shown_hbsw(const Ui_MainWindow& form);

/// What the widgets show, with `hbsw` for the places of the merge box's caption.
StoredSettings shown_settings(const Ui_MainWindow& form, int hbsw);

/// A box that does not offer the given choice keeps its own.
void show_settings(Ui_MainWindow& form, const StoredSettings& stored);

/// The merge box's caption carries the places to which prices must agree.
void show_hbsw(Ui_MainWindow& form, int hbsw);

} // namespace velmo
