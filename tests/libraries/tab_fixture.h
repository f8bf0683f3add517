#pragma once

#include "library_support.h"
#include "support/window_fixture.h"

#include <QTest>

namespace velmo {

/// The real window, and the operator's hands on a table view.
class TabTest : public WindowTest
{
protected:
    static QStringList shown(const QTableView& view, int column = 1)
    {
        QStringList texts;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            texts << view.model()->index(row, column).data().toString();
        return texts;
    }

    static void select(QTableView& view, int first_row, int row_count = 1)
    {
        const QAbstractItemModel& model = *view.model();
        view.setCurrentIndex(model.index(first_row, 1));
        view.selectionModel()->select(
            QItemSelection(model.index(first_row, 1), model.index(first_row + row_count - 1, 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static void sort(QTableView& view, int column = 1)
    {
        Q_EMIT view.horizontalHeader()->sectionClicked(column);
    }

    /// The editor that is open on the current cell, if any.
    static QLineEdit* editor(const QTableView& view)
    {
        return qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
    }

    /// Enters a text into the open editor, and gives the messages that follow.
    QStringList type(QTableView& view, const QString& text)
    {
        QLineEdit* line = editor(view);
        if (!line)
            throw Error("no editor is open");
        line->setText(text);
        Q_EMIT view.itemDelegate()->commitData(line);
        EXPECT_THAT(take_messages(), IsEmpty()) << "a box opened in the middle of the commit";
        Q_EMIT view.itemDelegate()->closeEditor(line);
        QCoreApplication::processEvents();
        return take_messages();
    }

    QStringList edit(QTableView& view, int row, int column, const QString& text)
    {
        view.setCurrentIndex(view.model()->index(row, column));
        if (!editor(view))
            view.edit(view.currentIndex());
        return type(view, text);
    }

    /// Clicks a button and gives the messages that follow, also from a job that it starts.
    QStringList press(const QString& button)
    {
        click(button);
        wait_for_jobs();
        return take_messages();
    }
};

} // namespace velmo
