/*
 * Runs body as user 65534 and returns the text it produces. When not root it calls body in place.
 * As root it forks: the child drops to group and user 65534, writes the text to a pipe and exits,
 * and the parent reads the pipe until it closes, then reaps the child.
 */
#include "tests/support/as_user.h"

#include <sys/wait.h>
#include <unistd.h>

namespace norvane::test {

std::string answer_as_ordinary_user(const std::function<std::string()>& body) {
    // A non-root user is already ordinary, so body runs in this process.
    if (::geteuid() != 0) return body();
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // This text is returned if dropping root fails. The group is set before the user because
        // after setuid gives up root the group can no longer be changed.
        std::string text = "cannot drop root";
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) text = body();
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    // Reads until end of file, which comes when the child exits. This works because the parent
    // closed its own write end first.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

} // namespace norvane::test
