#include "audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/Numbers.h"

namespace audio {
namespace {

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

size_t memRead(void* dst, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const size_t want = size * count;
    const size_t left = f->bytes->size() - f->pos;
    const size_t n = std::min(want, left);
    if (n > 0) std::memcpy(dst, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size > 0 ? n / size : 0;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->pos);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
    f->pos = static_cast<size_t>(target);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

int16_t toSample(float v) {
    const double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    return static_cast<int16_t>(toInt32Safe(std::round(c * 32767.0)));
}

// Same rate: vorbisfile's own 16-bit output, folded to stereo.
bool readDirect(OggVorbis_File& vf, int channels, PcmBuffer& out) {
    char buffer[16384];
    int section = 0;
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    std::vector<int16_t> frame(static_cast<size_t>(channels));
    for (;;) {
        const long got = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (got == 0) return true;
        if (got < 0) {
            if (got == OV_HOLE) continue; // a gap in the stream: keep what follows
            return false;
        }
        const size_t frames = static_cast<size_t>(got) / frameBytes;
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        if (channels == 2) {
            out.samples.insert(out.samples.end(), s, s + frames * 2);
        } else {
            for (size_t i = 0; i < frames; ++i) {
                const int16_t l = s[i * static_cast<size_t>(channels)];
                const int16_t r = channels > 1 ? s[i * static_cast<size_t>(channels) + 1] : l;
                out.samples.push_back(l);
                out.samples.push_back(r);
            }
        }
    }
}

// Other rate: float output, then linear interpolation onto the target rate.
bool readResampled(OggVorbis_File& vf, int channels, int sourceRate, int targetRate, PcmBuffer& out) {
    std::vector<float> left, right;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE) continue;
            return false;
        }
        left.insert(left.end(), pcm[0], pcm[0] + got);
        const float* r = channels > 1 ? pcm[1] : pcm[0];
        right.insert(right.end(), r, r + got);
    }
    if (left.empty()) return true;
    const double step = static_cast<double>(sourceRate) / targetRate;
    const auto outFrames = toInt64Safe(std::floor((static_cast<double>(left.size()) - 1) / step)) + 1;
    out.samples.reserve(static_cast<size_t>(outFrames) * 2);
    for (int64_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<size_t>(toInt64Safe(at));
        const float t = static_cast<float>(at - static_cast<double>(k));
        const size_t k1 = std::min(k + 1, left.size() - 1);
        out.samples.push_back(toSample(left[k] + (left[k1] - left[k]) * t));
        out.samples.push_back(toSample(right[k] + (right[k1] - right[k]) * t));
    }
    return true;
}

std::shared_ptr<PcmBuffer> decode(OggVorbis_File& vf, int targetRate, std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<PcmBuffer> {
        if (error) *error = why;
        ov_clear(&vf);
        return nullptr;
    };
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate <= 0) return fail("no audio stream");
    auto out = std::make_shared<PcmBuffer>();
    out->sampleRate = targetRate;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0 && info->rate == targetRate) out->samples.reserve(static_cast<size_t>(total) * 2);
    const int channels = info->channels;
    const bool ok = info->rate == targetRate
                        ? readDirect(vf, channels, *out)
                        : readResampled(vf, channels, static_cast<int>(info->rate), targetRate, *out);
    if (!ok) return fail("corrupt Ogg Vorbis data");
    ov_clear(&vf);
    return out;
}

} // namespace

std::shared_ptr<PcmBuffer> OggDecoder::decodeFile(const std::string& path, int targetRate,
                                                  std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeBytes(std::move(bytes), targetRate, error);
}

std::shared_ptr<PcmBuffer> OggDecoder::decodeBytes(std::vector<uint8_t> bytes, int targetRate,
                                                   std::string* error) {
    if (targetRate <= 0) {
        if (error) *error = "no sample rate";
        return nullptr;
    }
    MemoryFile file{&bytes};
    ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
        if (error) *error = "not an Ogg Vorbis stream";
        return nullptr;
    }
    return decode(vf, targetRate, error);
}

} // namespace audio
