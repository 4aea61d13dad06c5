#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CoolUtil {
public:
    static const std::vector<std::string> difficultyArray;

    // "Easy", "Normal", "Hard" for 0 to 2; nothing for any other index.
    static std::optional<std::string> difficultyFromInt(int difficulty);

    // The asset's text trimmed, split at "\n", each line trimmed. Throws std::runtime_error when the
    // asset is missing.
    static std::vector<std::string> coolTextFile(const std::string& path);
    static std::vector<std::string> coolStringFile(std::string_view text);

    // start, start + 1, ..., end - 1.
    static std::vector<int> numberArray(int max, int min = 0);
};
