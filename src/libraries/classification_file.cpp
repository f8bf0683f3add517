/*
 * Replaces the contents of table `spbmall` with the entries of an XML file. The file is read into
 * one list per element name, and entries are put together across the lists by position. Reading,
 * filtering and sorting finish before the database is opened, so a file that fails there leaves
 * the table as it was.
 */
#include "libraries/classification_file.h"

#include "core/database.h"
#include "core/encoding.h"
#include "core/error.h"
#include "core/files.h"
#include "core/xml_document.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace velmo {

namespace {

/// The elements of an entry, the code first. The columns of `spbmall` have the same names.
constexpr std::array sp_names{"SPBM", "SPMC", "SPBMJC", "ZZSSL", "GJZ", "HZX", "PID"};

/// All elements of one name. Entry i is made of the i-th element of each name, whatever encloses
/// it.
class FieldList
{
public:
    FieldList(const XmlDocument& document, const char* name)
        : m_name(name)
        , m_elements(document.root().find_all(name))
    {
    }

    std::size_t size() const { return m_elements.size(); }

    Value at(std::size_t entry) const
    {
        // Lists may differ in length. With five codes and four names, the fifth entry throws, and
        // the message counts from 1.
        if (entry >= size())
            throw Error(QString("第%1个编码缺少%2。").arg(QString::number(entry + 1), m_name));
        const QString& text = m_elements[entry].text();
        return text.isEmpty() ? Value() : text;
    }

private:
    QString m_name;
    std::vector<XmlDocument::Element> m_elements;
};

std::vector<Values> read_entries(const QString& path)
{
    const XmlDocument document(from_gbk_lenient(read_bytes(path)));
    const FieldList summary_flags(document, "HZX");
    std::vector<FieldList> lists;
    lists.reserve(sp_names.size());
    for (const char* name : sp_names)
        lists.emplace_back(document, name);

    std::vector<Values> entries;
    // The codes decide how many entries there are; surplus elements of other names are ignored.
    for (std::size_t index = 0; index < lists.front().size(); ++index) {
        // Skipped entries are not checked for their other elements, but each code needs its flag.
        if (to_text(summary_flags.at(index)) != "N")
            continue;
        Values& entry = entries.emplace_back();
        for (const FieldList& list : lists)
            entry.push_back(list.at(index));
    }
    // Without this, a file with no usable entry would empty the table.
    if (entries.empty())
        throw Error("文件中没有可用的编码。");
    return entries;
}

} // namespace

void load_classification(const QString& path, EntryOrder order)
{
    if (!QFileInfo::exists(path))
        throw Refusal(path + "文件不存在，请把此文件放在当前文件夹下，才能进行更新。");

    std::vector<Values> entries = read_entries(path);
    if (order == EntryOrder::ByCode) {
        // `front()` is the code because `sp_names` begins with it. Equal codes keep their order in
        // the file.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Values& a, const Values& b) { return a.front() < b.front(); });
    }

    Database database;
    // Clearing and refilling belong to one transaction, committed only after the last insert.
    Transaction transaction(database);
    database.clear_table("spbmall");
    // Columns and values both follow `sp_names`, which keeps each value under its own column.
    const QStringList columns(sp_names.begin(), sp_names.end());
    Statement insert = database.prepare(QString("INSERT INTO spbmall(%1) VALUES(%2)")
                                            .arg(columns.join(','), placeholders(columns.size())));
    for (const Values& entry : entries)
        insert.execute(entry);
    transaction.commit();
}

} // namespace velmo
