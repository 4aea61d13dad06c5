// Decode throughput of our Ogg Vorbis path next to oggdec (vorbis-tools) on the same files, same run.
// Run from the repository root: build/bench/bench-DecodeBench [folder]. Without a folder it uses every
// .ogg under assets/songs, or a generated set of one-minute songs when that folder does not exist.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "audio/OggDecoder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs a program with arguments (no shell), returning its exit status or -1.
int run(const std::vector<std::string>& argv) {
    // The pointers borrow the strings in argv, which outlive the spawn call; the cast only meets
    // the char* signature.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The spawned program finds the end of its arguments by this null entry.
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno, so anything but 0 means no
    // child was started. A bare name such as oggdec is looked up on PATH; a name with a slash is
    // used as it is.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and gives -1, so callers need only compare with
    // 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sorted because directory iteration has no set order. The iterator throws when the folder does
// not exist.
std::vector<fs::path> songsIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".ogg") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("assets/songs");
    // Only the default folder has a fallback; one named on the command line is used as given.
    if (argc <= 1 && !fs::exists(folder)) {
        folder = "build/bench-songs";
        // The existence test must come first, as songsIn throws on a missing folder. Songs left by
        // an earlier run are reused.
        if (!fs::exists(folder) || songsIn(folder).empty()) {
            std::printf("generating songs in %s\n", folder.c_str());
            if (run({"/usr/bin/python3", "tests/fixtures/sound/make.py", "--bench", folder.string()}) != 0) {
                std::fprintf(stderr, "could not generate the songs\n");
                return 1;
            }
        }
    }
    const auto files = songsIn(folder);
    if (files.empty()) {
        std::fprintf(stderr, "no .ogg files under %s\n", folder.c_str());
        return 1;
    }

    constexpr int rounds = 3; // best of three for each side, so a busy moment does not decide
    double audioSeconds = 0, oursBest = 0, theirsBest = 0;
    uintmax_t bytes = 0;
    std::printf("%-40s %10s %12s %12s\n", "file", "audio s", "ours s", "oggdec s");
    for (const auto& f : files) {
        // Larger than any real time, so the first round always replaces it.
        double ours = 1e30, theirs = 1e30, length = 0;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            auto pcm = audio::OggDecoder::decodeFile(f.string(), audio::Mixer::kSampleRate);
            const auto t1 = std::chrono::steady_clock::now();
            if (!pcm) {
                std::fprintf(stderr, "could not decode %s\n", f.c_str());
                return 1;
            }
            length = static_cast<double>(pcm->frames()) / pcm->sampleRate;
            ours = std::min(ours, seconds(t1 - t0));

            const auto t2 = std::chrono::steady_clock::now();
            // This time also covers starting the process and waiting for it to end, while ours is
            // a call within this process.
            const int status = run({"oggdec", "-Q", "-o", "/dev/null", f.string()});
            const auto t3 = std::chrono::steady_clock::now();
            if (status != 0) {
                std::fprintf(stderr, "oggdec failed on %s\n", f.c_str());
                return 1;
            }
            theirs = std::min(theirs, seconds(t3 - t2));
        }
        std::printf("%-40s %10.1f %12.4f %12.4f\n", f.filename().c_str(), length, ours, theirs);
        audioSeconds += length;
        // The totals add up each file's best round, which may be a different round for each file.
        oursBest += ours;
        theirsBest += theirs;
        bytes += fs::file_size(f);
    }
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    std::printf("\n%zu files, %.1f s of audio, %.1f MiB compressed\n", files.size(), audioSeconds, mb);
    std::printf("ours:   %8.4f s  %7.1fx real time  %6.2f MiB/s\n", oursBest, audioSeconds / oursBest,
                mb / oursBest);
    std::printf("oggdec: %8.4f s  %7.1fx real time  %6.2f MiB/s\n", theirsBest, audioSeconds / theirsBest,
                mb / theirsBest);
    // Both sides decode the same files, so the inverse ratio of times is the ratio of throughputs:
    // 2 s for ours against 3 s for oggdec prints 1.50, and above 1 ours is faster.
    std::printf("throughput ratio ours/oggdec: %.2f\n", theirsBest / oursBest);
    return 0;
}
