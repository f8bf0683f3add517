#include "core/text.h"
#include "pipeline/arithmetic/fapiao.h"

#include <QRegularExpression>

#include <algorithm>

namespace velmo::fapiao {

namespace {

void fill_buyer_names(StoredRows& rows)
{
    for (std::size_t index = 1; index < rows.size(); ++index) {
        if (is_blank(rows[index][Field::gfmc]))
            rows[index][Field::gfmc] = rows[index - 1][Field::gfmc];
    }
}

/// After a number that cannot be counted on, such as "SO-1", counting starts again.
QString next_number(const QString& djh)
{
    static const QRegularExpression whole_number("^[+-]?0*[0-9]{1,28}$"); // what a Decimal holds
    if (!whole_number.match(strip(djh)).hasMatch())
        return "1";
    return (Decimal(djh) + 1).plain_text();
}

/// A new buyer always starts a new document.
void fill_document_numbers(StoredRows& rows)
{
    QString c_gfmc = rows.front().text(Field::gfmc);
    QString c_djh = "1";
    QString replaced; // the buyer's own number, while `c_djh` stands in for it

    for (StoredRow& row : rows) {
        const QString gfmc = row.text(Field::gfmc);
        const QString djh = row.text(Field::djh);
        const bool is_new_buyer = gfmc != c_gfmc;

        if (is_new_buyer && (djh.isEmpty() || djh == c_djh)) {
            c_djh = next_number(c_djh);
            replaced = djh;
        } else if (is_new_buyer || (!djh.isEmpty() && djh != replaced)) {
            c_djh = djh;
            replaced.clear();
        }
        c_gfmc = gfmc;
        row[Field::djh] = c_djh;
    }
}

/// A remark that only repeats the one directly above it is left out.
QString joined_remarks(std::span<const StoredRow> document)
{
    QStringList remarks;
    QString above;
    for (const StoredRow& row : document) {
        const QString bz = row.text(Field::bz);
        if (!bz.isEmpty() && bz != above)
            remarks << bz;
        above = bz;
    }
    return remarks.join(';');
}

/// Each run of rows with one number becomes an invoice of its own, so it joins only its own
/// remarks: a number that comes back after another document keeps each run's remark apart.
void share_remarks(StoredRows& rows)
{
    for (auto begin = rows.begin(); begin != rows.end();) {
        const auto end = std::find_if(begin, rows.end(), [&](const StoredRow& row) {
            return row[Field::djh] != (*begin)[Field::djh];
        });
        const QString bz = joined_remarks({begin, end});
        for (; begin != end; ++begin)
            (*begin)[Field::bz] = bz;
    }
}

} // namespace

StoredRows add_bz(StoredRows rows)
{
    if (rows.empty())
        return rows;
    fill_buyer_names(rows);
    fill_document_numbers(rows);
    share_remarks(rows);
    return rows;
}

} // namespace velmo::fapiao
