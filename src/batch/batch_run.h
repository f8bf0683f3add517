#pragma once

#include "batch/hand_over.h"

namespace velmo {

/// The beginning of a run's last text when something went wrong that the operator must look into.
inline constexpr auto trouble_prefix = "开票异常";

/// Feeds the pool to the issuing program one file at a time, sitting out its offline limits.
/// Returns the text that says how the run ended, by a failure too.
QString run_batch(const RunControl& control);

} // namespace velmo
