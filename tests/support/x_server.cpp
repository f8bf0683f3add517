#include "support/x_server.h"

#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace velmo {

namespace {

constexpr int start_timeout_ms = 30'000;

/// The first line that the server writes on `fd`: the number of its display.
QByteArray read_display_number(int fd)
{
    QByteArray number;
    char c = 0;
    pollfd wait_for{fd, POLLIN, 0};
    while (poll(&wait_for, 1, start_timeout_ms) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return c == '\n' ? number : QByteArray();
}

} // namespace

XServer::XServer()
{
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        qFatal("no pipe for Xvfb");
    const std::string write_end = std::to_string(pipe_ends[1]);
    const pid_t parent = getpid();

    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        fcntl(pipe_ends[1], F_SETFD, 0);
        // Reads 1920x1080, as a common screen does; no window manager, as in a plain session.
        execlp("Xvfb", "Xvfb", "-displayfd", write_end.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    if (m_pid < 0)
        qFatal("cannot start Xvfb");
    const QByteArray number = read_display_number(pipe_ends[0]);
    close(pipe_ends[0]);
    if (number.isEmpty())
        qFatal("Xvfb named no display: is it installed (scripts/setup)?");
    m_display = ':' + number;
}

XServer::~XServer()
{
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace velmo
