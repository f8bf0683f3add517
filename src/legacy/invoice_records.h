#pragma once

#include "einvoice/record_pages.h"

class QAbstractItemView;
class QLabel;
class QSpinBox;
class QSqlTableModel;

namespace velmo::legacy {

/// Writes the row of the view's current index to the console.
void show_selection(const QAbstractItemView& view);

/// A search of the records list that always shows page 1, and counts no page for no rows. A failure
/// is shown in a box.
void search_invoice_abandon(const RecordFilter& filter, QSqlQueryModel& model, QLabel& page_count,
                            QSpinBox& page);

/// Reads the model's whole table again.
void invoice_fetchall(QSqlTableModel& model);

} // namespace velmo::legacy
