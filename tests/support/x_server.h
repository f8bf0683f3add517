#pragma once

// An X server of the test's own, for tests that judge sizes as an operator's screen draws them.
// The offscreen platform's fonts are wider than those of an X server.

#include <QByteArray>

#include <sys/types.h>

namespace velmo {

/// Starts Xvfb on a free display, which it names itself, and stops it when destroyed. It also
/// ends when the test program does, even by a crash.
class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    /// Such as ":3", for DISPLAY.
    const QByteArray& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};

} // namespace velmo
