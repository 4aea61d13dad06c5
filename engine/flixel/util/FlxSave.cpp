#include "flixel/util/FlxSave.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/Log.h"
#include "sys/File.h"
#include "sys/FileSystem.h"

using sys::File;
using sys::FileSystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Where a file that does not parse goes: the first free <file>.corrupt-<n>.
std::string asideName(const std::string& file) {
    for (int n = 1;; ++n) {
        std::string candidate = file + ".corrupt-" + std::to_string(n);
        if (!FileSystem::exists(candidate)) return candidate;
    }
}

// Serialises and writes atomically; the error is reported through `error`.
bool writeSlot(const std::string& path, const json::Value& data, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(FileSystem::toPath(path).parent_path(), ec);
    if (ec) {
        error = "cannot create its folder: " + ec.message();
        return false;
    }
    return File::saveContentAtomic(path, json::writeExact(data, json::Indent::text("\t")) + "\n", &error);
}

} // namespace

// One thread that writes the snapshots handed to it, oldest first.
struct FlxSave::Writer {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // The next snapshot to write; a newer hand-over replaces it.
    std::optional<json::Value> pending;
    std::string pendingPath;
    bool busy = false;
    bool stopping = false;
    // The outcome of the last write, and whether a failure is still to be retried.
    bool lastOk = true;
    bool failedSinceTaken = false;
    // Reports a failing disk once, not once a frame.
    bool reportedFailure = false;
    std::thread thread;

    Writer() : thread([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || pending; });
            if (!pending) return; // stopping with nothing left
            json::Value data = std::move(*pending);
            pending.reset();
            const std::string path = pendingPath;
            busy = true;
            lock.unlock();
            std::string error;
            const bool ok = writeSlot(path, data, error);
            lock.lock();
            busy = false;
            lastOk = ok;
            if (!ok) {
                failedSinceTaken = true;
                if (!reportedFailure) TRACE("save file " + path + " not written: " + error);
            }
            reportedFailure = !ok;
            if (!pending) idle.notify_all();
        }
    }

    void handOver(std::string path, json::Value data) {
        {
            std::lock_guard lock(mutex);
            pending = std::move(data);
            pendingPath = std::move(path);
        }
        wake.notify_one();
    }

    // Waits for the writer to be idle; `dropPending` discards what has not started.
    bool settle(bool dropPending) {
        std::unique_lock lock(mutex);
        if (dropPending) pending.reset();
        idle.wait(lock, [this] { return !pending && !busy; });
        return lastOk;
    }

    // True once after a failed write: the data must count as changed again.
    bool takeFailure() {
        std::lock_guard lock(mutex);
        const bool failed = failedSinceTaken;
        failedSinceTaken = false;
        return failed;
    }
};

FlxSave::FlxSave() = default;

FlxSave::~FlxSave() {
    if (writer_) writer_->settle(false);
}

std::string FlxSave::dataFolder() {
    std::string folder = environment("MIREFANG_SAVE_DIR");
    if (!folder.empty()) return folder;
#ifdef _WIN32
    folder = environment("APPDATA");
    if (!folder.empty()) return folder;
#else
    folder = environment("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (!folder.empty() && folder.front() == '/') return folder;
    const std::string home = environment("HOME");
    if (!home.empty()) return home + "/.local/share";
#endif
    TRACE("no user data folder known; saving under the working directory");
    return ".";
}

bool FlxSave::bind(const std::string& name, const std::string& folder) {
    // Rebinding must not drop what the old slot had not written yet.
    if (bound_ && dirty_) flush();
    waitForWrites();
    bound_ = false;
    dirty_ = false;
    writeBlocked_ = false;
    lastFlushFailed_ = false;
    data_ = json::Value::object();
    path_.clear();
    if (!FileSystem::isSafeName(name) || !FileSystem::isSafeName(folder)) {
        TRACE("save slot name refused: \"" + folder + "\" / \"" + name + "\"");
        return false;
    }
    path_ = FileSystem::fromPath(FileSystem::toPath(dataFolder()) / FileSystem::toPath(folder) /
                                 FileSystem::toPath(name + ".json"));
    bound_ = true;
    // Saves killed between writing and renaming leave their temporary files; nothing else removes them.
    File::removeStaleTemporaries(path_);
    if (!FileSystem::exists(path_)) return true;

    std::string error;
    const std::optional<std::string> text = File::getContent(path_, &error);
    if (!text) {
        // Unreadable is not the same as broken: leave the file alone and never write over it.
        TRACE("save file " + path_ + " cannot be read (" + error + "); the slot will not be written");
        writeBlocked_ = true;
        return true;
    }
    std::optional<json::Value> parsed = json::parse(*text, &error);
    if (parsed && parsed->is_object()) {
        data_ = std::move(*parsed);
        return true;
    }
    if (parsed) error = "the top level is not an object";
    const std::string aside = asideName(path_);
    if (FileSystem::rename(path_, aside)) {
        TRACE("save file " + path_ + " is damaged (" + error + "); kept as " + aside + ", starting empty");
    } else {
        TRACE("save file " + path_ + " is damaged (" + error +
              ") and cannot be moved aside; the slot will not be "
              "written");
        writeBlocked_ = true;
    }
    return true;
}

json::Value& FlxSave::mutableData() {
    dirty_ = true;
    return data_;
}

const json::Value& FlxSave::get(std::string_view key) const { return json::get(data_, key); }

bool FlxSave::has(std::string_view key) const { return json::has(data_, key); }

int64_t FlxSave::getInt(std::string_view key, int64_t fallback) const {
    return json::getInt(data_, key, fallback);
}

std::optional<double> FlxSave::getNumber(std::string_view key) const { return json::asNumber(get(key)); }

bool FlxSave::getBool(std::string_view key) const { return json::getBool(data_, key); }

std::string FlxSave::getString(std::string_view key, std::string_view fallback) const {
    return json::getString(data_, key, fallback);
}

void FlxSave::set(std::string_view key, json::Value value) {
    if (!data_.is_object()) data_ = json::Value::object();
    const auto it = data_.find(key);
    if (value.is_null()) {
        if (it != data_.end()) {
            data_.erase(it);
            dirty_ = true;
        }
        return;
    }
    if (it != data_.end()) {
        if (json::sameValue(*it, value)) return;
        *it = std::move(value);
    } else {
        data_[std::string(key)] = std::move(value);
    }
    dirty_ = true;
}

bool FlxSave::flush() {
    // A write of the writer still running would land after this one.
    if (writer_) {
        writer_->settle(false);
        if (writer_->takeFailure()) dirty_ = true;
    }
    return writeNow();
}

bool FlxSave::writeNow() {
    if (!bound_ || writeBlocked_) return false;
    if (!dirty_) return true;
    if (!data_.is_object()) data_ = json::Value::object();
    std::string error;
    const bool ok = writeSlot(path_, data_, error);
    // Callers flush often: report a failing disk once, not once a frame.
    if (!ok && !lastFlushFailed_) TRACE("save file " + path_ + " not written: " + error);
    lastFlushFailed_ = !ok;
    if (ok) dirty_ = false;
    return ok;
}

bool FlxSave::flushLater() {
    if (!bound_ || writeBlocked_) return false;
    if (writer_ && writer_->takeFailure()) dirty_ = true;
    if (!dirty_) return true;
    if (!data_.is_object()) data_ = json::Value::object();
    if (!writer_) writer_ = std::make_unique<Writer>();
    writer_->handOver(path_, data_);
    dirty_ = false;
    return true;
}

bool FlxSave::waitForWrites() {
    if (!writer_) return true;
    const bool ok = writer_->settle(false);
    if (writer_->takeFailure()) dirty_ = true;
    return ok;
}

bool FlxSave::erase() {
    // A write still to come would bring the file back.
    if (writer_) {
        writer_->settle(true);
        writer_->takeFailure();
    }
    data_ = json::Value::object();
    dirty_ = false;
    if (!bound_) return false;
    writeBlocked_ = false;
    if (!FileSystem::exists(path_)) return true;
    if (FileSystem::deleteFile(path_)) return true;
    TRACE("save file " + path_ + " could not be deleted");
    return false;
}
