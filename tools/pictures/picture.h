#pragma once

#include "workbook/sheet.h"

#include <QFont>
#include <QImage>

namespace velmo {

/// The widest picture that the help tab shows without scrolling sideways, at the window's first
/// size and at its narrowest. Wider screenshots are drawn smaller.
inline constexpr int picture_width = 900;

/// Sized in pixels, so that the pictures do not depend on the screen or on the default font.
QFont picture_font(int pixel_size, QFont::Weight weight = QFont::Normal);

/// Gives the widgets the program's style and Chinese buttons, and the picture font.
void use_program_look();

/// The sheet of a template in samples/.
Sheet sample_sheet(const QString& file_name);

/// Writes resources/image/<name>.jpg.
void save_help_picture(const QString& name, const QImage& picture);

} // namespace velmo
