/*
 * Runs zenity as a child process and reads the picked path from its standard output through a
 * pipe. makeZenityDialog finds the program, start spawns it, and poll empties the pipe and checks
 * for the child's exit without waiting; the exit status then settles the state for good. The
 * dialog object owns the pipe's read end and the child, and its destructor releases whatever is
 * left.
 */
#include "backend/SaveDialog.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include "core/Log.h"

namespace backend {

#ifndef _WIN32
namespace {

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all = path;
    size_t start = 0;
    // For "/usr/bin:/bin" (13 characters) the entries end at 8 and 13, so start goes 0, 9, 14 and
    // the loop stops. Empty entries are skipped.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

class ZenityDialog : public SaveDialog {
public:
    explicit ZenityDialog(std::string program) : program(std::move(program)) {}
    ~ZenityDialog() override {
        if (out >= 0) close(out);
        // A dialog still open when nobody waits for it any more: close it and reap it.
        if (child > 0) {
            kill(child, SIGTERM);
            int status = 0;
            waitpid(child, &status, 0);
        }
    }

    bool start(const std::string& proposedName) override {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made by dup2 stays open in zenity, while both original pipe ends are
        // close-on-exec and vanish there.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // Argument by argument: the name never reaches a shell.
        std::vector<std::string> args = {program, "--file-selection", "--save", "--confirm-overwrite",
                                         "--filename=" + proposedName};
        // argv points into the strings of args, so args must not change until the spawn is done.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its write end, or read would never report the end of the output.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return false;
        }
        out = fds[0];
        fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
        child = pid;
        return true;
    }

    // Needs a successful start first: until then child is -1, which waitpid takes to mean any
    // child of the process.
    State poll() override {
        if (state != State::Running) return state;
        drain();
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == 0) return state;
        child = -1;
        // Output written between the first drain and the exit is still in the pipe; without this
        // second read the path could be lost or cut short.
        drain();
        if (done < 0 || !WIFEXITED(status)) {
            state = State::Failed;
        } else if (WEXITSTATUS(status) == 0) {
            while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r'))
                chosen.pop_back();
            state = chosen.empty() ? State::Failed : State::Chosen;
        } else {
            state = WEXITSTATUS(status) == 1 ? State::Cancelled : State::Failed;
        }
        return state;
    }

    std::string path() const override { return chosen; }

private:
    std::string program;
    pid_t child = -1;
    int out = -1;
    std::string chosen;
    State state = State::Running;

    void drain() {
        if (out < 0) return;
        char buf[512];
        for (;;) {
            // Reading goes on past the size limit so that the child never stalls on a full pipe.
            // The limit is tested before the append, so chosen can reach 65535 + 512 = 66047
            // bytes. With no data waiting, read returns -1 and out stays open for the next poll.
            const ssize_t n = read(out, buf, sizeof buf);
            if (n > 0) {
                // A path, not a novel: anything past 64 KB is not one.
                if (chosen.size() < 65536) chosen.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) {
                close(out);
                out = -1;
            }
            return;
        }
    }
};

} // namespace

std::unique_ptr<SaveDialog> makeZenityDialog() {
    std::string program = findOnPath("zenity");
    if (program.empty()) return nullptr;
    return std::make_unique<ZenityDialog>(std::move(program));
}
#else
std::unique_ptr<SaveDialog> makeZenityDialog() { return nullptr; }
#endif

} // namespace backend
