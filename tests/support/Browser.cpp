// Runs the browser script without a shell, so any byte of a path reaches it.
#include "tests/support/Browser.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The spawned child gets this environment unchanged, so Node and the script see the same variables
// as the test.
extern char** environ;

namespace kwtest {

namespace {

// Takes two hex digits at a time, so "6162" becomes "ab"; an odd last digit is dropped, and a pair
// that is not hex makes std::stoi throw.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The first tab-separated field is the kind, kept as it is; every later field is hex-decoded. For
// example "file\t6162" gives kind "file" and fields {"ab"}. A tab at the end adds an empty field.
BrowserRecord Parse(const std::string& line) {
    BrowserRecord record;
    size_t start = 0;
    bool first = true;
    for (;;) {
        size_t tab = line.find('\t', start);
        // With no tab left, the length passed is npos, which takes the rest of the line.
        std::string field = line.substr(start, tab == std::string::npos ? tab : tab - start);
        if (first)
            record.kind = field;
        else
            record.fields.push_back(FromHex(field));
        first = false;
        if (tab == std::string::npos)
            return record;
        start = tab + 1;
    }
}

} // namespace

std::vector<BrowserRecord> BrowserRun::Of(const std::string& kind) const {
    std::vector<BrowserRecord> found;
    for (const BrowserRecord& r : records)
        if (r.kind == kind)
            found.push_back(r);
    return found;
}

BrowserRun Browse(const std::string& command, const std::vector<std::string>& paths) {
    BrowserRun run;
    int out[2];
    if (::pipe(out) != 0) {
        run.error = std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, and both original ends are closed. That
    // leaves stdout as the child's only writer.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string script = KW_BROWSE_JS;
    // The argv entries point into script, command and paths, which outlive the spawn. const_cast
    // only fits posix_spawnp's char* const[] parameter.
    std::vector<char*> argv{const_cast<char*>("node"), const_cast<char*>(script.c_str()),
                            const_cast<char*>(command.c_str())};
    for (const std::string& path : paths)
        argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
    // The parent closes its write end next, so read sees end of file once the child exits; while
    // it stays open, the loop below would block forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[65536];
    // All output is read before waiting, so a child that writes more than the pipe holds is not
    // left blocked while the parent waits for it.
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    // Checked only after reading: with the write end closed and no child, read returned end of
    // file at once, and both pipe ends are closed either way.
    if (spawned != 0) {
        run.error = std::string("cannot start node: ") + std::strerror(spawned) +
                    " (scripts/setup.sh installs it)";
        return run;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = "node " + script + " " + command + " failed (status " + std::to_string(status) +
                    "); is jsdom installed in tests/js?";
        return run;
    }
    // Splits on '\n' and skips empty lines; a last line without a break is still parsed.
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        if (end > start)
            run.records.push_back(Parse(output.substr(start, end - start)));
        start = end + 1;
    }
    run.ok = true;
    return run;
}

} // namespace kwtest
