/*
 * Puts a real push button into a cell when the delegate is first asked to paint it, so cells that
 * are never painted cost no widget. Clicks from all the buttons arrive at one method of the view.
 */
#include "legacy/button_table.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>

namespace velmo::legacy {

namespace {
Q_LOGGING_CATEGORY(log, "velmo.legacy.table", QtWarningMsg)
}

MyTableView::MyTableView(QWidget* parent)
    : QTableView(parent)
{
    setItemDelegateForColumn(button_column, new MyButtonDelegate(this));
}

void MyTableView::cellButtonClicked()
{
    // The category starts at warnings, so this prints only once info messages are enabled for it.
    qCInfo(log) << "Cell Button Clicked" << sender()->property("index");
}

MyButtonDelegate::MyButtonDelegate(MyTableView* view)
    : QItemDelegate(view)
    , m_view(view)
{
}

void MyButtonDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Painting recurs, for instance on scrolling, and must not build a new widget each time.
    if (m_view->indexWidget(index))
        return;

    auto* button = new QPushButton(tr("读"));
    button->setProperty("index", QVariantList{index.row(), index.column()});
    connect(button, &QPushButton::clicked, m_view, &MyTableView::cellButtonClicked);

    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignRight);
    layout->addWidget(button);
    // The view takes ownership of `cell`, which owns the button through its layout.
    m_view->setIndexWidget(index, cell);
}

} // namespace velmo::legacy
