#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Json.h"

// A persistent key-value slot: one JSON file, <data folder>/<folder>/<name>.json.
// The data folder is MIREFANG_SAVE_DIR when set, else $XDG_DATA_HOME or ~/.local/share (%APPDATA% on
// Windows).
class FlxSave {
public:
    FlxSave();
    // Waits for the writes handed to the writer.
    ~FlxSave();
    FlxSave(const FlxSave&) = delete;
    FlxSave& operator=(const FlxSave&) = delete;

    // Reads the slot, or starts it empty when there is no file. A file that cannot be parsed is renamed
    // aside (<name>.json.corrupt-<n>) with a log line, and the slot starts empty. False for unsafe names.
    // A slot bound before is flushed first. Temporary files that interrupted flushes of this slot left
    // beside it are removed.
    bool bind(const std::string& name, const std::string& folder);
    bool isBound() const { return bound_; }
    const std::string& path() const { return path_; }
    static std::string dataFolder();

    // Always an object. Values: null, Bool, Int (64-bit), Float, String, arrays and text-keyed maps.
    const json::Value& data() const { return data_; }
    // For edits in place; the slot counts as changed.
    json::Value& mutableData();

    // Missing means absent or null.
    const json::Value& get(std::string_view key) const;
    bool has(std::string_view key) const;
    // An Int, or a Float truncated; `fallback` for missing or non-numbers.
    int64_t getInt(std::string_view key, int64_t fallback = 0) const;
    // Any number; nothing when missing or not a number.
    std::optional<double> getNumber(std::string_view key) const;
    // Only a stored true is true; missing is false.
    bool getBool(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    // Null erases. Writing the value already there (same kind, same value) is no change.
    void set(std::string_view key, json::Value value);

    // Writes the file when something changed since the last write; true when the file is up to date.
    // The write is atomic and keeps member order. Waits for the writes handed to the writer first.
    bool flush();
    // For callers that flush every frame: hands the data as it is now to a writer thread, which writes
    // the hand-overs in order; one not yet started is replaced by the next, so the last one wins. False
    // when the slot cannot be written. A write that fails is tried again by the next flush of either kind.
    bool flushLater();
    // Waits until every write handed to the writer has ended; true when the last one succeeded.
    bool waitForWrites();
    // Empties the slot and deletes its file; writes not yet started are dropped.
    bool erase();

private:
    struct Writer;
    // Created by the first flushLater.
    std::unique_ptr<Writer> writer_;
    bool writeNow();

    bool bound_ = false;
    bool dirty_ = false;
    // Set when an existing file could be neither read nor kept aside: writing would destroy it.
    bool writeBlocked_ = false;
    bool lastFlushFailed_ = false;
    std::string path_;
    json::Value data_ = json::Value::object();
};
