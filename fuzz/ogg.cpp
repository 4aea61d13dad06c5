// The Ogg decoder on any bytes, at the mixer's rate and at another one; decoded in pieces, the same bytes
// must give the same sound as one read from the start.
#include <vector>

#include "FuzzSupport.h"
#include "audio/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::vector<uint8_t> bytes(data, data + size);
    auto whole = audio::OggDecoder::decodeBytes(bytes, 44100, &error);
    if (size > 0 && (data[0] & 1)) (void)audio::OggDecoder::decodeBytes(bytes, 22050, &error);
    if (auto pieces = audio::OggDecoder::Pieces::fromBytes(bytes, 44100, 1000, &error)) {
        // Last to first, so every piece but the last is found by seeking before the first is read.
        for (size_t i = pieces->count(); i-- > 0;)
            (void)pieces->decode(i);
        auto pcm = pieces->take(&error);
        fuzzing::require(static_cast<bool>(pcm) == static_cast<bool>(whole),
                         "kept in pieces, not in one read");
        fuzzing::require(!pcm || (pcm->channels == whole->channels && pcm->samples == whole->samples),
                         "pieces differ from one read");
    } else {
        fuzzing::require(!whole, "opened in one read only");
    }
    return 0;
}
