#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The framework's folders stand on one another in one direction only: a file includes its own folder and
// the ones below it, never one above (the game's folders are above them all).
namespace {

namespace fs = std::filesystem;

// Bottom up. services stands beside flixel: each may use openfl and what is below it, not the other.
const std::map<std::string, int> kLevel = {
    {"core", 0},   {"sys", 1},  {"render", 2}, {"backend", 3},  {"audio", 4},
    {"openfl", 5}, {"lime", 6}, {"flixel", 7}, {"services", 7},
};

// The name in `#include "name"`, or "" for any other line.
std::string quotedInclude(const std::string& line) {
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') return {};
    const size_t word = line.find_first_not_of(" \t", hash + 1);
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return {};
    const size_t open = line.find('"', word + 7);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

std::string folderOf(const fs::path& file) { return file.lexically_relative("engine").begin()->string(); }

TEST(Layers, EveryEngineIncludeRunsDownward) {
    ASSERT_TRUE(fs::is_directory("engine")) << "run from the repository root";
    std::vector<std::string> upward;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator("engine")) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
        ++files;
        const std::string from = folderOf(file);
        ASSERT_TRUE(kLevel.count(from)) << "a folder with no place in the order: " << from;
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string name = quotedInclude(line);
            if (name.empty()) continue;
            const fs::path target = name;
            // Relative to the file's own folder first, then to engine/ (the include root).
            fs::path resolved = file.parent_path() / target;
            if (!fs::exists(resolved)) resolved = fs::path("engine") / target;
            if (!fs::exists(resolved)) {
                upward.push_back(file.string() + ":" + std::to_string(number) + " includes " +
                                 target.string() + ", which is not in engine/");
                continue;
            }
            const std::string to = folderOf(resolved.lexically_normal());
            if (to == from) continue;
            if (!kLevel.count(to) || kLevel.at(to) >= kLevel.at(from))
                upward.push_back(file.string() + ":" + std::to_string(number) + " (" + from + ") includes " +
                                 target.string() + " (" + to + ")");
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(upward.empty()) << [&] {
        std::string all;
        for (const auto& u : upward)
            all += u + "\n";
        return all;
    }();
}

} // namespace
