#pragma once
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "openfl/display/PngDecoder.h"

namespace openfl {

class BitmapData;

// Decodes image files on worker threads while its owner builds other things: BitmapData::fromFile then
// takes the decoded image (waiting for it if need be) instead of reading the file again, with the same
// result and log line. What nobody took by the time the object goes is dropped; it waits for its threads.
//
// A large palette image is inflated on one thread while the others turn the rows already read into
// pixels: writing tens of megabytes of fresh memory costs more than the inflating.
class DecodeAhead {
public:
    // Up to threads workers (at least one), taking the files in the order given.
    explicit DecodeAhead(std::vector<std::string> files, int threads);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    struct Decoded {
        std::shared_ptr<BitmapData> bitmap;
        // The log line for a file that could not be read, else "".
        std::string problem;
    };

    // The file's image if a live DecodeAhead has it and nobody took it yet: decoded here when no worker
    // has started on it, else waited for (helping with it meanwhile). Any thread.
    static bool take(const std::string& file, Decoded& out);

private:
    // The rows of one large image, in bands that any thread may expand once they are read.
    struct Bands {
        PngDecoder::Indexed indexed;
        uint32_t* out = nullptr;
        uint32_t count = 0;
        std::atomic<uint32_t> next{0};
        std::atomic<uint32_t> done{0};
        std::atomic<bool> failed{false};

        // Expands one band that is ready; false when none is.
        bool helpOnce();
    };

    struct Slot {
        std::string file;
        std::atomic<bool> started{false};
        std::atomic<bool> taken{false};
        std::atomic<bool> finished{false};
        std::promise<Decoded> result;
        std::shared_future<Decoded> ready = result.get_future().share();
        std::mutex bandsMutex;
        std::shared_ptr<Bands> bands;

        bool helpOnce();
        bool readPalette(const PngDecoder::Header& header, PngDecoder::Read read, void* source, uint32_t* out,
                         std::string& error);
    };
    // Shared with a taker, which may still be waiting on a worker when the owner goes.
    std::vector<std::shared_ptr<Slot>> slots;
    std::atomic<size_t> next{0};
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;

    void work();
    static Decoded decode(Slot& slot);
};

} // namespace openfl
