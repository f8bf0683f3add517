/*
 * Gives the help pictures a common look and saves them into the source tree. Failures are reported
 * as test expectations, so save_help_picture() belongs inside a running test, and
 * use_program_look() needs the QApplication to exist.
 */
#include "picture.h"

#include "support/testing.h"
#include "workbook/workbook.h"

#include <QApplication>
#include <QImageWriter>
#include <QTranslator>

namespace velmo {

namespace {

constexpr int widget_font_size = 12;
constexpr int jpeg_quality = 88;

} // namespace

QFont picture_font(int pixel_size, QFont::Weight weight)
{
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(pixel_size);
    font.setWeight(weight);
    // Subpixel smoothing would leave coloured fringes on the letters in the saved picture.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

void use_program_look()
{
    // installTranslator() takes no ownership, so the application is made the parent and releases
    // it.
    auto* translator = new QTranslator(qApp);
    translator->load(VELMO_QT_TRANSLATION);
    QApplication::installTranslator(translator);
    QApplication::setStyle("Fusion");
    QApplication::setFont(picture_font(widget_font_size));
}

Sheet sample_sheet(const QString& file_name)
{
    return Workbook(source_path("samples/" + file_name)).sheet(0);
}

void save_help_picture(const QString& name, const QImage& picture)
{
    EXPECT_LE(picture.width(), picture_width) << name;
    QImageWriter writer(source_path("resources/image/" + name + ".jpg"));
    writer.setQuality(jpeg_quality);
    writer.setOptimizedWrite(true);
    EXPECT_TRUE(writer.write(picture)) << name << ": " << writer.errorString();
}

} // namespace velmo
