#pragma once

// Ui_MainWindow, the widgets of main_window.ui under their object names. Include this header and
// not uic's own: CMake would look for the form in the folder of the file that names it.

#include "ui_main_window.h"
