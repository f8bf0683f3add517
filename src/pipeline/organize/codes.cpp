/*
 * Gives the rows their codes from table spbm, then makes them full codes with short names or
 * refuses the list. With matching on, complete_codes looks the names up, adds the uncoded ones to
 * the table, asks the smart coder about them and looks all rows up again. check_codes comes after
 * it and judges the codes it left in the rows. Names, proposals and replaced codes are committed
 * on the way, so a later refusal does not take them back.
 */
#include "pipeline/organize/codes.h"

#include "core/error.h"
#include "core/files.h"
#include "core/text.h"
#include "pipeline/classification.h"

namespace velmo {

namespace {

constexpr auto missing_code_advice =
    "商品和服务税收分类编码，简称“商品编码”，是必填项目。\n"
    "存在空白或错误的商品编码，请补充或修改后，再导入模板。\n"
    "一、填写方法如下：\n"
    "1.手动填写：不勾选“匹配商品编码”，在完整模板中填写“商品编码”列。\n"
    "2.自动匹配：勾选“匹配商品编码”，需要先维护好“商品编码”界面。\n"
    "当使用简易模板时，需要勾选“匹配商品编码”。\n"
    "二、维护商品编码的方法：\n"
    "1.开票软件——商品编码——导出，保存商品编码文件；\n"
    "清单软件——商品编码——导入商品编码。\n"
    "2.智能编码：在“商品编码”界面，填写智能编码账号密码。\n"
    "此功能可以根据商品名称自动匹配商品编码。\n"
    "3.手动补充：点击“商品编码”界面，手动补充空白的税收分类编码。\n"
    "三、部分空白或错误的商品名称和编码如下：\n";

constexpr int max_examples = 10;

/// Returns the names that are left without a code. Those the library does not know get NULL.
QStringList match_codes(Database& database, StoredRows& rows)
{
    QHash<QString, Value> library;
    for (Statement query = database.prepare("SELECT spmc, spbm FROM spbm"); query.next();)
        library.insert(query.text(0), query.value(1));

    QStringList uncoded;
    for (StoredRow& row : rows) {
        const QString name = row.text(Field::spmc);
        // This overwrites the code that the row came with, even where the library has none to
        // offer.
        row[Field::spbm] = library.value(name);
        if (is_blank(row[Field::spbm]))
            uncoded << name;
    }
    uncoded.removeDuplicates();
    return uncoded;
}

void learn_names(Database& database, const QStringList& names)
{
    Transaction transaction(database);
    // A name may already stand in the table with a blank code; OR IGNORE passes over a row that
    // would break a uniqueness rule instead of failing the whole batch.
    Statement insert = database.prepare("INSERT OR IGNORE INTO spbm(spmc) VALUES(?)");
    for (const QString& name : names)
        insert.execute({name});
    transaction.commit();
}

void code_from_library(Database& database, StoredRows& rows, const Settings& settings,
                       const SmartCoder& smart_coder, const Reporter& report)
{
    const QStringList uncoded = match_codes(database, rows);
    if (uncoded.isEmpty())
        return;
    try {
        // This must come before store_proposals, which only updates: a name without a row in spbm
        // could not keep its code.
        learn_names(database, uncoded);
    } catch (const Error& error) {
        report({ReportCode::Notice, "更新空值到商品编码表错误：" + shown_text(error)});
    }

    const std::optional<SmartCodes> answer = smart_coder(uncoded);
    // Without an answer the names stay uncoded, and check_codes will refuse the list.
    if (!answer)
        return;
    // A name that the service could not code keeps what the library holds, a NULL code included.
    std::vector<CodeProposal> found = answer->proposals;
    std::erase_if(found, [](const CodeProposal& proposal) { return proposal.spbm.isEmpty(); });
    // store_proposals opens its own transaction inside this one, so Transaction has to allow
    // nesting.
    Transaction transaction(database);
    store_proposals(database, found);
    if (settings.is_no_oil)
        replace_oil_codes(database);
    // The second look-up comes after the proposals and the oil replacement, so that the rows get
    // the result of both.
    match_codes(database, rows);
    transaction.commit();

    // Last, because the window answers this report by repairing the library.
    report({ReportCode::Quota, answer->quota});
}

void change_codes(StoredRows& rows, QString (*change)(const QString&))
{
    for (StoredRow& row : rows) {
        // Blank codes are passed over, so a NULL stays NULL; check_codes tells it from a wrong
        // code by that.
        if (!is_blank(row[Field::spbm]))
            row[Field::spbm] = change(row.text(Field::spbm));
    }
}

ShortNames listed_codes(Database& database)
{
    try {
        return read_short_names(database);
    } catch (const Error& error) {
        throw Refusal("更新spbm失败，" + shown_text(error));
    }
}

} // namespace

void store_proposals(Database& database, const std::vector<CodeProposal>& proposals)
{
    Transaction transaction(database);
    Statement update = database.prepare("UPDATE spbm SET spbm = ? WHERE spmc = ?");
    // The binding follows the member order of CodeProposal, code first, as do the two
    // placeholders.
    for (const auto& [spbm, spmc] : proposals)
        update.execute({spbm, spmc});
    transaction.commit();
}

void complete_codes(Database& database, StoredRows& rows, const Settings& settings,
                    const SmartCoder& smart_coder, const Reporter& report)
{
    if (settings.is_match_spbm)
        code_from_library(database, rows, settings, smart_coder, report);
    if (settings.is_no_oil)
        change_codes(rows, without_oil);
}

void check_codes(Database& database, StoredRows& rows, const Reporter& report)
{
    change_codes(rows, full_code);

    const ShortNames short_names = listed_codes(database);
    QStringList uncoded;
    QStringList examples;
    for (StoredRow& row : rows) {
        const QString code = row.text(Field::spbm);
        if (!code.isEmpty() && short_names.contains(code)) {
            row[Field::spbmjc] = short_names[code];
            continue;
        }
        const QString name = row.text(Field::spmc);
        uncoded << name;
        // A name A without a code is shown as "A", and with the unlisted code 123 as "A,123".
        examples << (is_null(row[Field::spbm]) ? name : name + ',' + code);
    }
    if (uncoded.isEmpty())
        return;

    uncoded.removeDuplicates();
    examples.removeDuplicates();
    // The clipboard and the file get all the names; the message shows at most max_examples of
    // them.
    report({ReportCode::Clipboard, uncoded.join('\n')});
    write_file(uncoded.join('\n'), paths::uncoded_names);
    throw Refusal(missing_code_advice + quoted(examples.mid(0, max_examples)).join('\n'));
}

} // namespace velmo
