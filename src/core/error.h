#pragma once

#include <QString>

#include <stdexcept>

namespace velmo {

/// A failure, with the text for the user. The guard of the command or job shows it.
class Error : public std::runtime_error
{
public:
    // The built-ins stand in for std::source_location, which clang-tidy 14 cannot compile.
    explicit Error(const QString& text, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());

    QString text() const { return QString::fromUtf8(what()); }
    QString origin() const;

private:
    const char* m_file;
    int m_line;
};

/// Something the user has to put right. Its text is a whole message, shown without any prefix.
class Refusal : public Error
{
public:
    using Error::Error;
};

/// The text of a failure as a box or a log line shows it: abridged, since it may quote a peer or a
/// file at any length. Only a Refusal, a whole message for the user, is shown whole.
QString shown_text(const std::exception& failure);

/// The failure's shown text and where it arose, for failures that nobody expected.
QString describe(const std::exception& failure);

} // namespace velmo
