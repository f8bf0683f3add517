#pragma once

#include "core/settings.h"
#include "core/worker_report.h"
#include "pipeline/organize/smart_coder.h"

namespace velmo {

/// The organizing pass: completes, checks, calculates, merges and splits the list in table `main`
/// and copies the result into `shadow`. What the libraries learn stays even when the pass stops.
WorkerReport organize_data(Settings settings, const SmartCoder& smart_coder,
                           const Reporter& report);

} // namespace velmo
