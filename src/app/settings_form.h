#pragma once

#include "app/stored_settings.h"

class Ui_MainWindow;

namespace velmo {

StoredSettings shown_settings(const Ui_MainWindow& form);

/// A box that does not offer the given choice keeps its own.
void show_settings(Ui_MainWindow& form, const StoredSettings& stored);

/// The merge box's caption carries the places to which prices must agree.
void show_hbsw(Ui_MainWindow& form, int hbsw);

} // namespace velmo
