#pragma once

#include <QSqlTableModel>

namespace velmo {

/// A short table in the order of its ids, with every edit written at once.
class LiveTableModel : public QSqlTableModel
{
    Q_OBJECT

public:
    explicit LiveTableModel(const QString& table);

    /// Reads the table to its end, which releases the read lock. Throws when it cannot.
    void reload();

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    /// The edit has been dropped. Comes in the middle of the view's commit, so a receiver that
    /// opens a dialog needs a queued connection.
    void edit_failed(const QString& reason);
};

} // namespace velmo
