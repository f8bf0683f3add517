#include "einvoice/invoice_files.h"

#include "core/error.h"
#include "core/file_moves.h"
#include "core/files.h"
#include "core/folder_listing.h"
#include "core/paths.h"
#include "einvoice/request_reader.h"
#include "einvoice/response_reader.h"

#include <QDir>

#include <algorithm>

namespace velmo {

namespace {

QStringView name_of(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QStringView stem_of(QStringView path)
{
    const QStringView name = name_of(path);
    return name.left(name.lastIndexOf(u'.'));
}

/// How the names of an invoice's files begin.
QString name_prefix(const QString& fpqqlsh)
{
    return fpqqlsh + '-';
}

QStringList named_after(const QStringList& files, const QString& fpqqlsh)
{
    const QString prefix = name_prefix(fpqqlsh);
    QStringList matches;
    for (const QString& file : files) {
        if (name_of(file).startsWith(prefix))
            matches << file;
    }
    return matches;
}

std::optional<QString> find_file(const QStringList& files, const QString& fpqqlsh,
                                 XmlValue (*serial_inside)(const QString&))
{
    const QStringList matches = named_after(files, fpqqlsh);
    if (matches.isEmpty())
        return std::nullopt;
    if (matches.size() > 1) {
        for (const QString& file : matches) {
            if (serial_inside(file) == fpqqlsh)
                return file;
        }
    }
    return matches.first();
}

XmlValue serial_in_request(const QString& path)
{
    const auto request = parse_invoice_xml_file(path);
    return request ? request->invoice_head_list[HeadValue::FPQQLSH] : std::nullopt;
}

XmlValue serial_in_result(const QString& path)
{
    const auto issued = parse_res_file(path);
    return issued ? XmlValue(issued->fpqqlsh) : std::nullopt;
}

QString move_into(const QString& folder, const QString& path)
{
    const QString target = QDir(folder).filePath(name_of(path).toString());
    move_file(path, target);
    return target;
}

/// Both or neither: no download can use, or tidy away, a file whose partner lies elsewhere.
void move_pair(const std::optional<QString>& result, const QString& result_folder,
               const std::optional<QString>& request, const QString& request_folder)
{
    const QString moved_result = result ? move_into(result_folder, *result) : QString();
    try {
        if (request)
            move_into(request_folder, *request);
    } catch (const Error&) {
        if (result)
            move_file(moved_result, *result);
        throw;
    }
}

} // namespace

QString InvoiceRecord::pdf_name() const
{
    return get_invoice_filename(invoice_code, invoice_number, buyer_name);
}

QString InvoiceRecord::pdf_path() const
{
    return QDir::toNativeSeparators(QDir(paths::pdfs).filePath(pdf_name()));
}

void ensure_delivery_folders()
{
    create_missing_folders({paths::logs, paths::backups, paths::backup_history, paths::results,
                            paths::result_history, paths::pdfs, paths::renamed_pdfs});
}

QStringList list_requests(const QString& folder, const QString& prefix,
                          std::vector<PassedBy>* passed_by)
{
    return get_file_list(folder, QStringList{".xml"}, prefix, passed_by);
}

QStringList list_results(const QString& folder, const QString& prefix,
                         std::vector<PassedBy>* passed_by)
{
    return get_file_list(folder, QStringList{".txt", ".xml"}, prefix, passed_by);
}

std::optional<QString> find_request(const QStringList& requests, const QString& fpqqlsh)
{
    return find_file(requests, fpqqlsh, serial_in_request);
}

std::optional<QString> find_failed_request(const QStringList& requests, const QString& result)
{
    const QStringView name = stem_of(result);
    std::optional<QString> longest;
    for (const QString& request : requests) {
        const QStringView stem = stem_of(request);
        if (name.startsWith(stem) && (!longest || stem.size() > stem_of(*longest).size()))
            longest = request;
    }
    const auto dash = name.indexOf(u'-');
    if (longest || dash <= 0)
        return longest;

    const QStringList matches = named_after(requests, name.left(dash).toString());
    return matches.size() == 1 ? std::optional(matches.first()) : std::nullopt;
}

void move_to_history(const QString& result, const std::optional<QString>& request)
{
    move_pair(result, paths::result_history, request, paths::backup_history);
}

void restore_from_history(const QString& fpqqlsh)
{
    // Years of work lie in these folders: only the names of this invoice are read.
    const QString prefix = name_prefix(fpqqlsh);
    const auto result =
        find_file(list_results(paths::result_history, prefix), fpqqlsh, serial_in_result);
    const auto request = find_request(list_requests(paths::backup_history, prefix), fpqqlsh);
    // Folders that are missing are made, as the download run makes them anyway: the files go
    // back and the invoice is fetched, where a failed move would have ended the command.
    ensure_folder(paths::results);
    ensure_folder(paths::backups);
    move_pair(result, paths::results, request, paths::backups);
}

} // namespace velmo
