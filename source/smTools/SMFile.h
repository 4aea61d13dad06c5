#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "smTools/SMHeader.h"
#include "smTools/SMMeasure.h"

namespace smTools {

// One StepMania chart file (a single dance-single or dance-double chart). Whatever is wrong with a
// file is shown in a window alert and leaves isValid false; the reader never fails to its caller.
class SMFile {
public:
    // A file that cannot be read gives an invalid SMFile, with an alert.
    static SMFile loadFile(const std::string& path);
    explicit SMFile(std::vector<std::string> data);

    // Writes the chart in the game's own format to saveTo and returns its text. The text is returned
    // even when the write fails (that is logged).
    std::string convertToGRB(const std::string& saveTo);

    // "assets/sm/<folder>/<fileName>", with the file name as listed; nothing when either is not a
    // single plain name.
    static std::optional<std::string> pathOf(std::string_view folder, std::string_view fileName);
    // Where a folder's converted chart goes: "assets/sm/<folder>/converted.json".
    static std::optional<std::string> convertedPathOf(std::string_view folder);

    std::vector<std::string> _fileData;
    SMHeader header;
    std::vector<SMMeasure> measures;
    bool isDouble = false;
    bool isValid = true;

private:
    struct Unread {};
    explicit SMFile(Unread) {}
    void read();
    void fail(const std::string& message);
    void failToLoad(const std::string& reason);
};

} // namespace smTools
