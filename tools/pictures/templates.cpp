// The sample templates, each in a grid with a spreadsheet's row numbers and column letters.

#include "core/paths.h"
#include "picture.h"
#include "support/testing.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace velmo {
namespace {

constexpr QColor title_colour(153, 204, 255); // as in the workbooks
constexpr int row_height = 24;
constexpr int cell_padding = 8;

QString column_letters(int column)
{
    constexpr int letters = 26;
    const QChar last('A' + column % letters);
    return column < letters ? last : column_letters(column / letters - 1) + last;
}

QTableWidgetItem* make_item(const Cell& cell, bool is_title)
{
    auto* item = new QTableWidgetItem(cell2type<QString>(cell).value);
    if (cell.is_number())
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (is_title)
        item->setBackground(title_colour);
    return item;
}

/// The columns from `first` up to, but without, `end`.
QTableWidget* make_grid(const Sheet& sheet, int first, int end)
{
    auto* grid = new QTableWidget(sheet.row_count(), end - first);
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(column_letters(first + column)));
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setItem(row, column, make_item(sheet.cell(row, first + column), row == 0));
        grid->resizeColumnToContents(column);
        grid->setColumnWidth(column, grid->columnWidth(column) + cell_padding);
    }
    grid->verticalHeader()->setDefaultSectionSize(row_height);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grid->setFocusPolicy(Qt::NoFocus);
    return grid;
}

/// A sheet too wide for the help tab is cut into strips, one below the other, before the columns
/// that have the titles in `cuts`.
QImage sheet_picture(const QString& file_name, const QStringList& cuts = {})
{
    const Sheet sheet = sample_sheet(file_name);
    QWidget page;
    auto* strips = new QVBoxLayout(&page);
    strips->addWidget(new QLabel(file_name));
    for (int first = 0, end = 1; end <= sheet.column_count(); ++end) {
        if (end == sheet.column_count() || cuts.contains(sheet.cell(0, end).text()))
            strips->addWidget(make_grid(sheet, std::exchange(first, end), end), 0, Qt::AlignLeft);
    }
    page.show();
    page.resize(page.sizeHint());
    return page.grab().toImage();
}

TEST(Pictures, Templates)
{
    use_program_look();
    save_help_picture("simple_model", sheet_picture(paths::simple_template));
    save_help_picture("full_model", sheet_picture(paths::full_template, {"备注", "优惠政策标识"}));
}

} // namespace
} // namespace velmo
