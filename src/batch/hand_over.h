#pragma once

#include "batch/folders.h"
#include "batch/result_file.h"
#include "core/sleep.h"

#include <atomic>

namespace velmo {

/// A run's ties to the world outside its folders.
struct RunControl
{
    Log log;
    Sleep sleep;
    const std::atomic<bool>& end; ///< the request to stop, set by the window's thread
};

/// Moves one file of the pool into the import folder, waits until the issuing program has taken it
/// and reads the result. Nothing when a stop came first. A file that was not issued is back in the
/// pool afterwards; any other stays in the backup folder. Not even a failure leaves it on offer.
/// Where a result is looked for, what bears its name and cannot be opened goes into `passed_by`.
std::optional<BatchResult> import_single_file(const QString& xml_file_path,
                                              const RunControl& control,
                                              std::vector<PassedBy>& passed_by);

} // namespace velmo
