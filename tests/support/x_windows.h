#pragma once

// Plays the user at the windows of other programs on an X server: finds them, presses keys.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace velmo {

class XWindows
{
public:
    /// Connects to the X server of this display, such as ":3".
    explicit XWindows(const QByteArray& display);
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    /// The shown top-level window of the process with this title, if there is one.
    std::optional<std::uint32_t> find(qint64 pid, const QString& title);

    /// Presses and lets go of Return in the window, which presses a box's default button.
    void press_return(std::uint32_t window);
    /// Asks the window to close, as its close button in the title bar does.
    void close(std::uint32_t window);

private:
    std::uint32_t atom(const char* name);
    QByteArray property(std::uint32_t window, std::uint32_t name, std::uint32_t type);

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
};

} // namespace velmo
