/*
 * Turns the short notation into rows and settings, and rows back into the notation for comparison.
 * Stored rows are the middle form: invoice rows are made from them on reading and turned back into
 * them on writing. Field names are looked up in the same table both ways, and an unknown field or
 * choice throws, so a misspelt case stops the test.
 */
#include "support/line_text.h"

#include "core/error.h"

#include <QStringList>

namespace velmo {

namespace {

constexpr auto line_separator = " | ";

QStringList words(const QString& text)
{
    return text.split(' ', Qt::SkipEmptyParts);
}

QString name_of(const QString& word)
{
    return word.section('=', 0, 0);
}

QString value_of(const QString& word)
{
    // Everything after the first "=" belongs to the value: "a=b=c" gives "b=c". A word without "="
    // gives an empty value.
    return word.section('=', 1);
}

Field field_named(const QString& name)
{
    for (const FieldInfo& info : all_fields) {
        if (name == info.name)
            return info.field;
    }
    throw Error("no such field: " + name);
}

void choose(Settings& settings, const QString& choice)
{
    const QString name = name_of(choice);
    // A choice without a number gives 0 here, which does no harm because only low, up, bb and rows
    // use it.
    const double number = value_of(choice).toDouble();
    if (name == "航信")
        settings.kprj = IssuingProgram::Hangxin;
    else if (name == "百望")
        settings.kprj = IssuingProgram::Baiwang;
    else if (name == "Ukey")
        settings.kprj = IssuingProgram::Ukey;
    else if (name == "收购")
        settings.kplx = InvoiceKind::Purchase;
    else if (name == "电子")
        settings.kplx = InvoiceKind::Electronic;
    else if (name == "不含税")
        settings.djlx = PriceType::WithoutTax;
    else if (name == "含税倒算")
        settings.djsf = PriceMethod::FromPriceWithTax;
    else if (name == "数量模式")
        settings.cflj_mode = SplitMode::DecimalQuantity;
    else if (name == "单价模式")
        settings.cflj_mode = SplitMode::UnitPrice;
    else if (name == "原数模式")
        settings.is_small_no_chaifen = true;
    else if (name == "low")
        settings.fp_low_per = number;
    else if (name == "up")
        settings.fp_up_per = number;
    else if (name == "bb")
        settings.fp_bb = number;
    else if (name == "rows")
        settings.cflj_max_row = int(number);
    else
        throw Error("no such choice: " + choice);
}

} // namespace

StoredRows stored_lines(const QString& list)
{
    StoredRows rows;
    for (const QString& line : list.split(line_separator, Qt::SkipEmptyParts)) {
        StoredRow& row = rows.emplace_back();
        row.values.fill(QString(""));
        // The size already counts the new row, so the first id is 1. The words of the line are
        // applied after the defaults, so they may replace the id and the rate, and a field given
        // twice keeps its last value.
        row[Field::id] = qint64(rows.size());
        row[Field::slv] = QString("0.13");
        for (const QString& word : words(line))
            row[field_named(name_of(word))] = value_of(word);
    }
    return rows;
}

InvoiceRows invoice_lines(const QString& list)
{
    InvoiceRows rows;
    for (const StoredRow& stored : stored_lines(list))
        rows.push_back(to_invoice_row(stored));
    return rows;
}

QString written_like(const QString& pattern, const StoredRows& rows)
{
    // Empty parts are kept here, so that each part of the pattern stays at the index of its row.
    const QStringList pattern_lines = pattern.split(line_separator);
    QStringList lines;
    for (const StoredRow& row : rows) {
        QStringList fields;
        // The count of lines written so far is the index of the current row. A row beyond the end
        // of the pattern is written with djh, sl and je, so a surplus row shows up in the
        // comparison with its main values.
        for (const QString& word : words(pattern_lines.value(lines.size(), "djh sl je")))
            fields << name_of(word) + '=' + row.text(field_named(name_of(word)));
        lines << fields.join(' ');
    }
    return lines.join(line_separator);
}

QString written_like(const QString& pattern, const InvoiceRows& rows)
{
    StoredRows stored;
    for (const InvoiceRow& row : rows)
        stored.push_back(to_stored_row(row));
    return written_like(pattern, stored);
}

Settings settings_of(const QString& choices)
{
    Settings settings;
    for (const QString& choice : words(choices))
        choose(settings, choice);
    return settings;
}

} // namespace velmo
