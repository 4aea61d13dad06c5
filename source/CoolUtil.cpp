/*
 * Small helpers for difficulty names, line-based text assets and integer ranges.
 */
#include "CoolUtil.h"

#include <stdexcept>

#include "core/Strings.h"
#include "openfl/utils/Assets.h"
#include "sys/File.h"

const std::vector<std::string> CoolUtil::difficultyArray = {"Easy", "Normal", "Hard"};

std::optional<std::string> CoolUtil::difficultyFromInt(int difficulty) {
    if (difficulty < 0 || difficulty >= static_cast<int>(difficultyArray.size())) return std::nullopt;
    return difficultyArray[static_cast<size_t>(difficulty)];
}

// Failing to read a file that was found throws as well, with the reader's error in the message.
std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    const auto file = openfl::Assets::resolve(path);
    if (!file) throw std::runtime_error("No text asset at " + path);
    std::string error;
    const auto text = sys::File::getContent(*file, &error);
    if (!text) throw std::runtime_error("Could not read " + *file + ": " + error);
    return coolStringFile(*text);
}

// Trimming the whole text first drops blank lines at both ends, while blank lines in between stay
// as empty strings.
std::vector<std::string> CoolUtil::coolStringFile(std::string_view text) {
    std::vector<std::string> lines = strings::split(strings::trim(text), "\n");
    for (std::string& line : lines)
        line = strings::trim(line);
    return lines;
}

// The upper bound comes first: numberArray(5, 2) gives 2, 3, 4, and max <= min gives nothing.
std::vector<int> CoolUtil::numberArray(int max, int min) {
    std::vector<int> numbers;
    for (int i = min; i < max; ++i)
        numbers.push_back(i);
    return numbers;
}
