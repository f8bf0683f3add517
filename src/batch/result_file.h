#pragma once

#include <QString>

namespace velmo {

/// What became of one import file.
struct BatchResult
{
    static constexpr int not_issued = 0;
    static constexpr int issued = 1;

    /// One of the two above, or another digit of the issuing program's, whose meaning is unknown.
    int code = not_issued;
    QString text;

    bool operator==(const BatchResult&) const = default;
};

/// Reads a result file of the issuing program, in either of its two forms. A file that holds no
/// result counts as not issued; one that cannot be read throws. The text is whole, for the phrases
/// that are looked for in it; whoever shows it cuts it.
BatchResult get_kp_res(const QString& filename);

} // namespace velmo
