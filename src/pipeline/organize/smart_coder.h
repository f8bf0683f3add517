#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmo {

struct CodeProposal
{
    QString spbm;
    QString spmc;

    bool operator==(const CodeProposal&) const = default;
};

/// The smart-coding service's answer. A name that it cannot code comes with the empty code.
struct SmartCodes
{
    QString quota; ///< what is left of it
    std::vector<CodeProposal> proposals;
};

/// Asks the service for the codes of these goods names; gives nothing after any failure.
using SmartCoder = std::function<std::optional<SmartCodes>(const QStringList& names)>;

} // namespace velmo
