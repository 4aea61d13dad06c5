// Start-up preloading of every song under <root>/assets/songs: the preloading screen run headless with one
// loader thread and with one per core, next to oggdec decoding the same files on every core.
//
//   bench-CachingBench [asset root, default "."]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "Caching.h"
#include "audio/SoundCache.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "flixel/FlxGame.h"
#include "flixel/addons/transition/FlxTransitionableState.h"
#include "lime/app/Application.h"
#include "openfl/Lib.h"

#ifdef _WIN32
constexpr int RUSAGE_SELF = 0, RUSAGE_CHILDREN = -1;
#else
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds used so far by this process (who = RUSAGE_SELF) or its waited-for children
// (RUSAGE_CHILDREN): on a loaded machine the wall clock also counts other people's work.
double cpuSeconds(int who) {
#ifndef _WIN32
    rusage use{};
    getrusage(who, &use);
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return secs(use.ru_utime) + secs(use.ru_stime);
#else
    (void)who;
    return 0;
#endif
}

constexpr double GOAL_RATIO = 1.0;
// Runs of each kind: the median is reported, as the machine may be shared.
constexpr int RUNS = 5;

// Seconds from the start of the last preload to its last file decoded (before the switch).
double lastDecoded = 0;
// Seconds of the last preload's final frame: the preloading screen goes and the title is built.
double switchFrame = 0;

// Wall time from the first screen's creation to its switch, with the given loader threads.
double preload(int threads) {
    audio::SoundCache::instance().clear();
    // As at start-up: the preloading screen is the first one, before the title sets the fades every later
    // screen uses. Left over from the last run, its 0.7 s fade-out would be timed as preloading.
    FlxTransitionableState::defaultTransIn = nullptr;
    FlxTransitionableState::defaultTransOut = nullptr;
    Caching::loaderThreads = threads;
    auto be = std::make_unique<backend::HeadlessBackend>();
    backend::HeadlessBackend* headless = be.get();
    backend::install(std::move(be));
    backend::WindowAttributes window;
    window.width = 1280;
    window.height = 720;
    headless->openWindow(window);
    openfl::Lib::reset();

    const auto start = Clock::now();
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<Caching>(), 1, 60, 60, true);
    openfl::Lib::current()->addChild(game);
    lastDecoded = -1;
    while (auto screen = std::dynamic_pointer_cast<Caching>(game->state())) {
        if (lastDecoded < 0 && screen->loaded.load()) lastDecoded = secondsSince(start);
        headless->advance(1.0 / 60);
        const double frameStart = secondsSince(start);
        lime::Application::current().frame();
        // Timed to the frame that put the title up, not to the pause after it.
        if (!std::dynamic_pointer_cast<Caching>(game->state())) {
            switchFrame = secondsSince(start) - frameStart;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = secondsSince(start);

    openfl::Lib::reset();
    game.reset();
    backend::uninstall();
    return seconds;
}

std::vector<std::string> songFiles(const std::string& root) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& song : std::filesystem::directory_iterator(root + "/assets/songs", ec))
        for (const char* name : {"Inst.ogg", "Voices.ogg"})
            if (std::filesystem::exists(song.path() / name)) files.push_back((song.path() / name).string());
    return files;
}

#ifndef _WIN32
pid_t spawnOggdec(const std::string& file) {
    std::vector<std::string> args = {"oggdec", "-Q", "-o", "/dev/null", file};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "oggdec", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// oggdec over the files with up to atOnce running, each next one starting as soon as one ends (as
// `xargs -P` would), the largest files first as our loaders take them; -1 when oggdec cannot be run.
double oggdec(std::vector<std::string> files, size_t atOnce) {
    std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::filesystem::file_size(a) > std::filesystem::file_size(b);
    });
    const auto start = Clock::now();
    size_t started = 0, running = 0;
    bool failed = false;
    while (started < files.size() || running > 0) {
        if (!failed && started < files.size() && running < atOnce) {
            if (spawnOggdec(files[started++]) < 0)
                failed = true;
            else
                ++running;
            continue;
        }
        int status = 0;
        if (running == 0 || waitpid(-1, &status, 0) < 0) return -1;
        --running;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        if (failed && running == 0) return -1;
    }
    return failed ? -1 : secondsSince(start);
}
#endif

// Resident memory of the process in MiB (Linux); -1 elsewhere.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : ".";
    // A folder of this run's own: runs side by side must not delete each other's.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirefang-bench-save-XXXXXX").string();
#ifdef _WIN32
    const bool made =
        _mktemp_s(pattern.data(), pattern.size() + 1) == 0 && std::filesystem::create_directory(pattern);
#else
    const bool made = ::mkdtemp(pattern.data()) != nullptr;
#endif
    if (!made) {
        std::fprintf(stderr, "cannot make a scratch folder under %s\n", pattern.c_str());
        return 1;
    }
    const std::filesystem::path saveDir = pattern;
#ifdef _WIN32
    _putenv_s("MIREFANG_SAVE_DIR", saveDir.string().c_str());
#else
    setenv("MIREFANG_SAVE_DIR", saveDir.string().c_str(), 1);
#endif
    // The sound cache reads ids relative to the working directory.
    std::filesystem::current_path(root);

    const auto files = songFiles(".");
    if (files.empty()) {
        std::fprintf(stderr, "no songs under %s/assets/songs\n", root.c_str());
        return 1;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%zu sound files, %u cores\n", files.size(), cores);
    // The first run warms the file cache so the runs compare decoding, not the disk.
    preload(0);
    // The game preloads once: later runs in this process would also count what the allocator kept back.
    const double resident = residentMiB();
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    std::printf("preload, 1 loader thread:     %.3f s\n", preload(1));
    const double oneCpu = cpuSeconds(RUSAGE_SELF) - cpu0;
    // The screen's own choice: one thread per core but the one the frame loop keeps. The two kinds of
    // run take turns so that a change in the machine's load hits both alike.
    std::vector<double> ours, theirs, oursCpu, theirsCpu, decoding, switching;
    for (int run = 0; run < RUNS; ++run) {
        const double c0 = cpuSeconds(RUSAGE_SELF);
        ours.push_back(preload(0));
        decoding.push_back(lastDecoded);
        switching.push_back(switchFrame);
        oursCpu.push_back(cpuSeconds(RUSAGE_SELF) - c0);
#ifndef _WIN32
        const double k0 = cpuSeconds(RUSAGE_CHILDREN);
        theirs.push_back(oggdec(files, cores));
        theirsCpu.push_back(cpuSeconds(RUSAGE_CHILDREN) - k0);
#endif
    }
    std::printf("preload, %2u loader threads:   %.3f s median of %d (best %.3f), CPU %.3f s\n",
                std::max(1u, cores - 1), median(ours), RUNS, *std::min_element(ours.begin(), ours.end()),
                median(oursCpu));
    std::printf("  of which to the last file decoded: %.3f s median\n", median(decoding));
    std::printf("  of which the frame that builds the title: %.3f s median\n", median(switching));
    std::printf("  CPU of the 1-thread run:     %.3f s\n", oneCpu);
    // The decoded songs stay in the sound cache, as they do for the rest of a game.
    std::printf("resident memory after the first preload: %.1f MiB (decoded sound %.1f MiB)\n", resident,
                static_cast<double>(audio::SoundCache::instance().bytes()) / (1024 * 1024));
#ifndef _WIN32
    std::printf("oggdec, one file at a time:   %.3f s\n", oggdec(files, 1));
    std::printf("oggdec, %2u files at a time:   %.3f s median of %d (best %.3f), CPU %.3f s\n", cores,
                median(theirs), RUNS, *std::min_element(theirs.begin(), theirs.end()), median(theirsCpu));
    if (median(theirs) > 0) {
        const double ratio = median(ours) / median(theirs);
        std::printf("preload / parallel oggdec:    %.2fx   goal <= %.2fx   %s\n", ratio, GOAL_RATIO,
                    ratio <= GOAL_RATIO ? "ok" : "OVER");
    }
#endif
    std::filesystem::remove_all(saveDir);
    return 0;
}
