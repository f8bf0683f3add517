#pragma once

#include "core/folder_listing.h"

#include <QString>

#include <functional>
#include <optional>

// The pool holds the invoices that are still to be issued. The issuing program sees only the import
// folder, which a run keeps empty but for the one file that it hands over.

namespace velmo {

/// Takes one line for the batch window's log.
using Log = std::function<void(const QString&)>;

/// Creates the pool and the issuing program's three folders, where missing.
void create_batch_folders();

/// Replaces the pool's content with the ".xml" files of the import folder. When there are none it
/// leaves the pool alone and returns false. A folder of another file system stays where it is, and
/// `log` names it.
bool fill_pool(const Log& log);

/// The full path of the pool's first ".xml" file, in any case; name order is the order of the
/// serial numbers.
/// The entries of that name that cannot be handed over, for their name or their kind, go into
/// `passed_by` where it is given.
std::optional<QString> get_next_file_path(std::vector<PassedBy>* passed_by = nullptr);

/// Whether the pool holds no entry at all, of whatever name or kind.
bool is_pool_empty();

/// Deletes the files in the import folder and its subfolders, links included. A folder of another
/// file system is not entered, and `log` names it.
void empty_import_folder(const Log& log);

} // namespace velmo
