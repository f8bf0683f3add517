/*
 * Fixes the program's name and version as compile-time constants.
 */
#pragma once

namespace velmo {

inline constexpr auto my_soft_name = "Velmo";
inline constexpr auto my_soft_version = "V22.05";

} // namespace velmo
