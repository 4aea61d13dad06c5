#pragma once
#include <cstdint>
#include <vector>

namespace audio {

// A decoded sound: interleaved stereo 16-bit frames at the mixer's rate. Immutable once shared.
struct PcmBuffer {
    int sampleRate = 0;
    std::vector<int16_t> samples; // left, right, left, right, ...

    int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

} // namespace audio
