#include "openfl/display/DecodeAhead.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "openfl/display/BitmapData.h"

namespace openfl {

namespace {

std::mutex liveMutex;
std::vector<DecodeAhead*> live;

// Smaller images are not worth sharing out.
constexpr uint64_t BANDS_FROM_PIXELS = uint64_t{1} << 21;
constexpr uint32_t BAND_ROWS = 64;
// Workers beyond one a file, to expand rows.
constexpr int EXTRA_WORKERS = 4;

} // namespace

DecodeAhead::DecodeAhead(std::vector<std::string> files, int threads) {
    for (auto& f : files) {
        auto slot = std::make_shared<Slot>();
        slot->file = std::move(f);
        slots.push_back(std::move(slot));
    }
    {
        std::lock_guard lock(liveMutex);
        live.push_back(this);
    }
    const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(slots.size()) + EXTRA_WORKERS));
    for (int i = 0; i < count && !slots.empty(); ++i) {
        try {
            workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer workers, or none: what no worker starts is decoded by whoever asks for it.
            break;
        }
    }
}

DecodeAhead::~DecodeAhead() {
    {
        std::lock_guard lock(liveMutex);
        std::erase(live, this);
    }
    // Nothing is started after this; the workers finish the image they are on.
    next = slots.size();
    stopping = true;
    for (auto& t : workers)
        t.join();
}

bool DecodeAhead::Bands::helpOnce() {
    uint32_t band = next.load();
    while (band < count) {
        const uint32_t first = band * BAND_ROWS;
        const uint32_t end = std::min(indexed.header.height, first + BAND_ROWS);
        const bool broken = failed.load();
        if (!broken && indexed.rowsRead.load(std::memory_order_acquire) < end) return false;
        if (next.compare_exchange_weak(band, band + 1)) {
            if (!broken) PngDecoder::expand(indexed, out, first, end);
            ++done;
            return true;
        }
    }
    return false;
}

bool DecodeAhead::Slot::helpOnce() {
    std::shared_ptr<Bands> b;
    {
        std::lock_guard lock(bandsMutex);
        b = bands;
    }
    return b && b->helpOnce();
}

bool DecodeAhead::Slot::readPalette(const PngDecoder::Header& header, PngDecoder::Read read, void* source,
                                    uint32_t* out, std::string& error) {
    if (uint64_t{header.width} * header.height < BANDS_FROM_PIXELS)
        return PngDecoder::decode(header, read, source, out, error);
    auto job = std::make_shared<Bands>();
    job->indexed.header = header;
    job->out = out;
    job->count = (header.height + BAND_ROWS - 1) / BAND_ROWS;
    job->indexed.indices.resize(size_t{header.width} * header.height);
    {
        std::lock_guard lock(bandsMutex);
        bands = job;
    }
    const bool ok = PngDecoder::readIndices(read, source, job->indexed, error);
    if (!ok) job->failed = true;
    while (job->helpOnce()) {
    }
    // Bands others took are written before the pixels are handed on.
    while (job->done.load() < job->count)
        std::this_thread::yield();
    {
        std::lock_guard lock(bandsMutex);
        bands = nullptr;
    }
    return ok;
}

DecodeAhead::Decoded DecodeAhead::decode(Slot& slot) {
    Decoded d;
    try {
        d.bitmap = BitmapData::decodeFile(
            slot.file, d.problem,
            [&slot](const PngDecoder::Header& header, PngDecoder::Read read, void* source, uint32_t* out,
                    std::string& error) { return slot.readPalette(header, read, source, out, error); });
    } catch (...) {
        slot.finished = true;
        throw;
    }
    slot.finished = true;
    return d;
}

void DecodeAhead::work() {
    for (size_t i = next++; i < slots.size(); i = next++) {
        Slot& s = *slots[i];
        if (s.started.exchange(true)) continue;
        try {
            s.result.set_value(decode(s));
        } catch (...) {
            // Out of memory, as a decode on the caller's thread would have been: the taker gets it.
            s.result.set_exception(std::current_exception());
        }
    }
    // No file left: expand rows of the ones still being read until they are done.
    while (!stopping) {
        bool pending = false, helped = false;
        for (auto& s : slots) {
            if (s->finished.load()) continue;
            pending = true;
            helped = s->helpOnce() || helped;
        }
        if (!pending) break;
        if (!helped) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

bool DecodeAhead::take(const std::string& file, Decoded& out) {
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard lock(liveMutex);
        for (DecodeAhead* ahead : live) {
            for (auto& s : ahead->slots)
                if (s->file == file && !s->taken.exchange(true)) {
                    slot = s;
                    break;
                }
            if (slot) break;
        }
    }
    if (!slot) return false;
    // A slot no worker has started is decoded right here; one a worker has is finished even while its
    // owner goes, which waits for its workers.
    if (!slot->started.exchange(true)) {
        out = decode(*slot);
        return true;
    }
    while (slot->ready.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        if (!slot->helpOnce()) slot->ready.wait_for(std::chrono::microseconds(50));
    out = slot->ready.get();
    return true;
}

} // namespace openfl
