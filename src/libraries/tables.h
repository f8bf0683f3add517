#pragma once

#include "core/value.h"

#include <QStringList>

#include <vector>

// All that differs between the three tables, so that one model and one set of commands serve them.

namespace velmo {

struct TableColumn
{
    const char* name;
    const char* title;
    int width; ///< in pixels
    bool is_hidden = false;
    const char* widest = ""; ///< the column is widened where the font needs it to show this text
};

/// A table as its tab shows it. The first column is `id`.
struct TableLayout
{
    const char* name;
    std::vector<TableColumn> columns;
    QStringList searched; ///< the columns in which a search looks
    bool is_editable = false;
};

/// A table that the operator maintains, with a unique name in every row.
struct Library
{
    static constexpr int name_column = 1;

    TableLayout table;
    QStringList fields;  ///< the columns that hold an entry, beginning with its name
    QStringList cleaned; ///< those that lose stray characters when they are edited
    Value unfilled;      ///< what the other fields of a row added by hand hold

    const char* sheet_name;
    QStringList sheet_titles;   ///< one for each of `fields`
    bool is_always_xls = false; ///< whether an export is .xls content under an .xlsx name too

    QString bad_name_message; ///< %1 is the name
    QString delete_question;  ///< %1 is the first name, %2 the number of rows
    QString search_title;
    QString search_label;

    const QString& name_field() const { return fields.front(); }
};

const Library& product_library();
const Library& customer_library();
const TableLayout& classification_table();

} // namespace velmo
