// The steps in the issuing programs. These are diagrams because the screens are not ours, and
// differ from one program and version to the next.

#include "core/paths.h"
#include "picture.h"
#include "support/testing.h"

#include <QPainter>

#include <vector>

namespace velmo {
namespace {

// The text is not wrapped when drawn, so a long one needs its own line breaks.
struct Box
{
    QString heading;
    QString text;
};

enum class Order {
    Steps,    ///< numbered and joined by arrows
    Settings, ///< side by side
};

struct Diagram
{
    // Also the file name of the saved picture, so it has to be unique.
    QString name;
    QString title;
    Order order;
    // At least one, as draw_boxes() divides the width by their number.
    std::vector<Box> boxes;
    QString caption;
};

// Shared by import_batch_b and import_batch_set, so a change here shows in both pictures.
const std::vector<Box> batch_settings = {{"导入文件路径", paths::imports},
                                         {"备份文件路径", paths::backups},
                                         {"回写文件路径", paths::results},
                                         {"轮询时间", "10 秒"}};

// Each entry becomes one picture. A text too long for its place is not shrunk but fails the test
// in draw_text().
const Diagram diagrams[] = {
    {"export_spbm_a",
     "从开票软件导出商品编码",
     Order::Steps,
     {{"打开", "开票软件"}, {"进入", "商品编码"}, {"点击", "导出"}},
     "客户编码的导出方法类似。"},
    {"export_spbm_b",
     "保存导出的文件",
     Order::Steps,
     {{"选择格式", "航信：txt\n百望、Ukey：xml"}, {"填写文件名", "商品编码"}, {"点击", "保存"}},
     "记住保存的位置，下一步在 Velmo 中导入这个文件。"},
    {"import_a",
     "手工导入纸质票（1/4）：找到入口",
     Order::Steps,
     {{"打开", "开票界面"}, {"点击", "导入"}, {"选择", "手工导入"}},
     "先在 Velmo 中点击“生成xml”。"},
    {"import_b",
     "手工导入纸质票（2/4）：选择文件",
     Order::Steps,
     {{"找到", "Velmo 的文件夹"}, {"进入", paths::imports}, {"打开", "一个 xml 文件"}},
     "一个文件就是一张发票，文件名以购方名称结尾。"},
    {"import_c",
     "手工导入纸质票（3/4）：选择单据",
     Order::Steps,
     {{"查看", "文件中的单据"}, {"选中", "要开具的单据"}, {"点击", "选择"}},
     "单据的内容随即填入开票界面。"},
    {"import_d",
     "手工导入纸质票（4/4）：核对并开具",
     Order::Steps,
     {{"预览", "购方、商品、\n金额、税额"}, {"如有需要", "修改"}, {"确认无误", "开具发票"}},
     "开具之前，仍可以修改或放弃。"},
    {"import_electronic_invoice",
     "手工导入电子票",
     Order::Steps,
     {{"打开", "电子票开票界面"},
      {"导入", "手工导入"},
      {"选择", "xml 文件"},
      {"预览", "核对后开具"}},
     "生成xml之前，“开票类型”选“电子”，并设置默认销方和开票人。"},
    {"import_batch_a",
     "批量导入：打开设置",
     Order::Settings,
     {{"航信", "发票填开 →\n批量开票"},
      {"百望", "开票界面 →\n导入 → 导入设置"},
      {"Ukey", "开票界面 → 目录设置\n或 导入 → 导入设置"}},
     "按所用的开票软件，三选一。"},
    {"import_batch_b", "批量导入：设置三个文件夹", Order::Settings, batch_settings,
     "三个文件夹都在 Velmo 的文件夹中，没有则先新建。填好后保存。"},
    {"import_batch_c",
     "旧版航信：开始批量开票",
     Order::Steps,
     {{"进入", "发票填开 →\n批量开票"}, {"点击", "开始批量开票"}, {"查看结果", "发票查询"}},
     "批量导入会直接开具发票，请先手工导入一张预览。"},
    {"import_batch_set", "新版本：在“发票填开 → 批量填开”中设置", Order::Settings, batch_settings,
     "纸质票和电子票使用同样的三个文件夹。"},
    {"new_import_batch_a",
     "新版本：开始批量开票",
     Order::Steps,
     {{"在 Velmo 中", "生成xml"}, {"进入", "发票填开 →\n批量填开"}, {"点击", "开始"}},
     "开票软件按轮询时间读取“导入文件”，逐张开具。"},
    {"new_import_batch_b",
     "新版本：开票之后",
     Order::Settings,
     {{"读取过的 xml", "移到“备份文件”"},
      {"开票结果", "写入“回写文件”"},
      {"查看、打印", "发票查询"}},
     "电子票可回到 Velmo 的“电票下载发送”，下载 pdf 并发送邮件。"},
};

// The areas below are stacked by hand: the title ends at 46, the boxes go from 54 to 166 and the
// caption from 174 to 206. Whoever makes one taller has to move those under it and the height
// here.
constexpr QSize canvas(800, 216);
constexpr int margin = 20;
constexpr QRect title_area(margin, 10, canvas.width() - 2 * margin, 36);
constexpr QRect box_area(margin, 54, title_area.width(), 112);
constexpr QRect caption_area(margin, 174, title_area.width(), 32);
// Leaves 112 - 34 = 78 pixels of a box for its text.
constexpr int heading_height = 34;
// Has to be wider than the arrow drawn in it, which takes 16 pixels.
constexpr int gap = 40;

// In pixels, as picture_font() expects, so the layout does not depend on the screen's resolution.
constexpr int title_size = 20;
constexpr int text_size = 18;
constexpr int note_size = 16;

constexpr QColor ink(30, 40, 55);
constexpr QColor faint_ink(90, 100, 115);
constexpr QColor line_colour(70, 115, 180);
constexpr QColor heading_colour(220, 233, 251);
constexpr QColor paper(248, 250, 253);

void draw_text(QPainter& painter, const QRect& area, Qt::Alignment alignment, const QFont& font,
               QColor colour, const QString& text)
{
    painter.setFont(font);
    painter.setPen(colour);
    QRect needed;
    // drawText() reports the space that the whole text needs, even where it clips it, and that is
    // how a cut-off text is noticed.
    painter.drawText(area, int(alignment | Qt::AlignVCenter), text, &needed);
    EXPECT_TRUE(area.contains(needed)) << "cut off: " << text;
}

void draw_box(QPainter& painter, const QRect& area, const QString& heading, const QString& text)
{
    const QRect top(area.topLeft(), QSize(area.width(), heading_height));
    painter.fillRect(area, Qt::white);
    painter.fillRect(top, heading_colour);
    painter.setPen(line_colour);
    // The outline comes after both fills, which would otherwise cover it. It relies on the painter
    // having no brush, or it would paint over the heading.
    painter.drawRect(area);
    draw_text(painter, top, Qt::AlignHCenter, picture_font(note_size), ink, heading);
    draw_text(painter, area.adjusted(0, heading_height, 0, 0), Qt::AlignHCenter,
              picture_font(text_size, QFont::Bold), ink, text);
}

void draw_arrow(QPainter& painter, QPoint centre)
{
    // The brush must be put back afterwards, because draw_box() draws the next outline with the
    // same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(line_colour);
    painter.translate(centre);
    // The points are relative to the centre: a triangle 16 wide and 22 high that points right.
    painter.drawPolygon(QPolygon({{-7, -11}, {9, 0}, {-7, 11}}));
    painter.restore();
}

void draw_boxes(QPainter& painter, const Diagram& diagram)
{
    const bool are_steps = diagram.order == Order::Steps;
    const int count = int(diagram.boxes.size());
    QRect area = box_area;
    // There is one gap fewer than there are boxes, so one is added before the division. Three
    // boxes get 800 / 3 - 40 = 226 pixels each and four get 160; what the division drops stays
    // free at the right.
    area.setWidth((box_area.width() + gap) / count - gap);
    for (int number = 1; const Box& box : diagram.boxes) {
        const QString prefix = are_steps ? QString("%1. ").arg(number) : QString();
        draw_box(painter, area, prefix + box.heading, box.text);
        // The number goes up only for steps, and is compared before it does: with three boxes,
        // arrows follow the first and the second.
        if (are_steps && number++ < count)
            draw_arrow(painter, {area.right() + gap / 2, area.center().y()});
        area.translate(area.width() + gap, 0);
    }
}

QImage draw(const Diagram& diagram)
{
    // Has no transparency, which JPEG could not keep either.
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setPen(Qt::lightGray);
    // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it is made
    // smaller to keep them on the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));

    const QFont note_font = picture_font(note_size);
    draw_text(painter, title_area, Qt::AlignLeft, picture_font(title_size, QFont::Bold), ink,
              diagram.title);
    // Shares its line with the title. Each is checked against the area but not against the other,
    // so a title has to leave room for this note.
    draw_text(painter, title_area, Qt::AlignRight, note_font, faint_ink,
              "示意图，以开票软件的实际界面为准");
    draw_boxes(painter, diagram);
    draw_text(painter, caption_area, Qt::AlignLeft, note_font, faint_ink, diagram.caption);
    return image;
}

TEST(Pictures, Diagrams)
{
    // A failed check does not stop the loop, so one run reports all texts that do not fit.
    for (const Diagram& diagram : diagrams)
        save_help_picture(diagram.name, draw(diagram));
}

} // namespace
} // namespace velmo
