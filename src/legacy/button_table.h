#pragma once

#include <QItemDelegate>
#include <QTableView>

namespace velmo::legacy {

/// A table with a button in every cell of one column.
class MyTableView : public QTableView
{
public:
    static constexpr int button_column = 6;

    explicit MyTableView(QWidget* parent = nullptr);

    void cellButtonClicked();
};

/// Gives a cell its button when the cell is first painted. The button's property "index" holds
/// the cell's row and column.
class MyButtonDelegate : public QItemDelegate
{
public:
    explicit MyButtonDelegate(MyTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    MyTableView* m_view;
};

} // namespace velmo::legacy
