/*
 * Hands an http or https address to the system and reports whether that worked. The address is
 * checked first, then goes to the function held in opener() when one is set, and otherwise to
 * ShellExecuteA on Windows or a spawned xdg-open elsewhere.
 */
#include "services/Browser.h"

#include "core/Log.h"
#include "core/Strings.h"

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
extern char** environ;
#endif

namespace services {

namespace {
std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> fn;
    return fn;
}

bool isWebAddress(const std::string& url) {
    std::string lower = strings::toLower(url);
    if (!strings::startsWith(lower, "http://") && !strings::startsWith(lower, "https://")) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
} // namespace

void setURLOpener(std::function<void(const std::string&)> fn) { opener() = std::move(fn); }

bool openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        TRACE("Not opening \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    // The check above has already run, so a replacement never sees a refused address.
    if (opener()) {
        opener()(url);
        return true;
    }
#ifdef _WIN32
    auto result = reinterpret_cast<intptr_t>(
        ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteA reports success as a value above 32.
    return result > 32;
#else
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Success means the program was started, not that a page was shown.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        TRACE("Could not start xdg-open to open " + url);
        return false;
    }
    // xdg-open hands the address to the browser and ends; reap it off the main thread so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

} // namespace services
