#include "libraries/product_codes.h"

#include "core/error.h"
#include "core/text.h"
#include "pipeline/classification.h"

namespace velmo {

namespace {

struct Coding
{
    Value code;
    Value short_name;

    bool operator==(const Coding&) const = default;
};

Coding repaired(Coding coding, const ShortNames& listed)
{
    // A code of only blanks strips to none, not to nineteen zeros that could pass for a code; the
    // classification lists no empty code, so it is stored as NULL.
    if (const QString code = to_text(coding.code); full_code(code) != code)
        coding.code = full_code(strip(code));
    if (listed.isEmpty())
        return coding;
    const auto entry = listed.constFind(to_text(coding.code));
    return entry == listed.cend() ? Coding() : Coding{coding.code, *entry};
}

} // namespace

RepairOutcome repair_products(Database& database)
{
    if (database.count("SELECT COUNT(*) FROM spbm") == 0)
        return RepairOutcome::NoProducts;

    Transaction transaction(database);
    database.execute("DELETE FROM spbm WHERE id NOT IN (SELECT min(id) FROM spbm GROUP BY spmc)");
    const ShortNames listed = read_short_names(database);
    Statement update = database.prepare("UPDATE spbm SET spbm = ?, spbmjc = ? WHERE id = ?");
    for (const Values& row : database.rows("SELECT spbm, spbmjc, id FROM spbm")) {
        const Coding stored{row[0], row[1]};
        if (const Coding coding = repaired(stored, listed); coding != stored)
            update.execute({coding.code, coding.short_name, row[2]});
    }
    transaction.commit();
    return listed.isEmpty() ? RepairOutcome::NoClassification : RepairOutcome::Repaired;
}

std::optional<QString> code_product(Database& database, RowId id, const QString& code,
                                    const QString& short_name)
{
    Transaction transaction(database);
    if (database.execute("UPDATE spbm SET spbmjc = ? WHERE id = ?", {short_name, id}) == 0)
        return std::nullopt;
    const QString complaint = edit_field(database, product_library(), id, "spbm", code);
    transaction.commit();
    return complaint;
}

QStringList code_blank_products(Database& database, const std::vector<RowId>& ids,
                                const QString& code)
{
    const QString padded = full_code(code);
    const bool is_too_long = !padded.startsWith(code);
    if (is_too_long || database.count("SELECT COUNT(*) FROM spbmall WHERE spbm = ?", {padded}) == 0)
        throw Refusal("商品编码填写错误。");

    Transaction transaction(database);
    Statement read = database.prepare("SELECT spmc, spbm FROM spbm WHERE id = ?");
    Statement update = database.prepare("UPDATE spbm SET spbm = ? WHERE id = ?");
    QStringList complaints;
    for (const RowId id : ids) {
        read.bind(Values{id});
        if (!read.next() || !strip(read.text(1)).isEmpty())
            continue;
        const QString name = read.text(0);
        update.execute({padded, id});
        // Stored names are unique, so a clean one needs no look-up.
        if (name.isEmpty() || name != replace_special_word(name))
            complaints << name_complaint(database, product_library(), id, name);
    }
    transaction.commit();
    complaints.removeAll({});
    return complaints;
}

QStringList uncoded_product_names(Database& database)
{
    QStringList names;
    Statement query =
        database.prepare("SELECT DISTINCT spmc FROM spbm WHERE spbm = '' OR spbm IS NULL");
    while (query.next())
        names << query.text(0);
    return names;
}

} // namespace velmo
