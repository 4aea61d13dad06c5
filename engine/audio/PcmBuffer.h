#pragma once
#include <cstdint>
#include <vector>

namespace audio {

// A decoded sound: interleaved 16-bit frames at the mixer's rate, mono or stereo (the mixer spreads
// mono to both sides, so a mono song costs half the memory). Immutable once shared.
struct PcmBuffer {
    int sampleRate = 0;
    int channels = 2; // 1 or 2
    std::vector<int16_t> samples;

    int64_t frames() const {
        return channels > 0 ? static_cast<int64_t>(samples.size() / static_cast<size_t>(channels)) : 0;
    }
};

} // namespace audio
