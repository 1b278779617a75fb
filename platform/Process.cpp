// Starting a program in the background, through fork and exec.
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kw {

bool StartDetached(const std::string& command, const std::string& folder) {
    // Everything the child needs is made before the fork: after it, in a
    // process with other threads, only calls safe in a signal handler may run.
    const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
    const char* const dir = folder.c_str();
    sigset_t none;
    sigemptyset(&none);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The grandchild runs the command; the child ends at once, so the
        // command belongs to no one here and leaves no zombie behind.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // The command starts as from a shell: the file size limit ends it
            // as usual (IgnoreFileSizeLimitSignal is this program's own), and
            // no signal is held back.
            ::signal(SIGXFSZ, SIG_DFL);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (::chdir(dir) == 0)
                ::execve("/bin/sh", const_cast<char* const*>(argv), environ);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kw
