// The Ogg decoder on any bytes, at the mixer's rate and at another one.
#include <vector>

#include "FuzzSupport.h"
#include "audio/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    (void)audio::OggDecoder::decodeBytes(std::vector<uint8_t>(data, data + size), 44100, &error);
    if (size > 0 && (data[0] & 1))
        (void)audio::OggDecoder::decodeBytes(std::vector<uint8_t>(data, data + size), 22050, &error);
    return 0;
}
