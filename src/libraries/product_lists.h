#pragma once

#include "libraries/exported_lists.h"

namespace velmo {

/// Import the product lists that 航信 (text) and 百望 (XML, in two layouts) export.
ImportResult read_hx_spbm(const QString& filepath);
ImportResult read_bw_spbm(const QString& filepath);

} // namespace velmo
