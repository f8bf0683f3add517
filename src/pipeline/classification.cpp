/*
 * Normalizes classification codes, maps them to short names and replaces codes of one class by
 * prefix, for a single string or for the whole table `spbm`.
 */
#include "pipeline/classification.h"

#include "core/text.h"

namespace velmo {

namespace {

constexpr int code_length = 19;
constexpr auto oil_class = "10701";
constexpr auto non_oil_code = "1070101990000000000";

} // namespace

QString full_code(const QString& code)
{
    const int length = character_count(code);
    // Nineteen zeros would pass for a code where none was given.
    if (length == 0 || length >= code_length)
        return first_characters(code, code_length);
    return code + QString(code_length - length, '0');
}

ShortNames read_short_names(Database& database, RepeatedCode counted)
{
    ShortNames names;
    // insert() overwrites an earlier entry, so the row read last wins: descending ids leave the
    // name of the lowest id, ascending ids that of the highest.
    const QString order = counted == RepeatedCode::First ? "DESC" : "ASC";
    Statement query = database.prepare("SELECT spbm, spbmjc FROM spbmall ORDER BY id " + order);
    while (query.next())
        names.insert(query.text(0), query.text(1));
    return names;
}

QString without_oil(const QString& code)
{
    // An empty code lacks the prefix and comes back empty.
    return code.startsWith(QLatin1String(oil_class)) ? non_oil_code : code;
}

void replace_oil_codes(Database& database)
{
    database.execute("UPDATE spbm SET spbm = ? WHERE spbm LIKE ? || '%'",
                     {non_oil_code, oil_class});
}

} // namespace velmo
