// One 720p video frame from libVLC's buffer to the screen, measured on the main thread.
// Part 1 feeds fixed-seed 1280x720 BGRX frames through the frame buffers and compares the old bitmap path
// (setPixels, then the generic upload with its premultiply pass) with the video's own upload (the bytes go
// to the texture as they are). Our CPU work and the GL driver's (the upload call, then glFinish) are timed
// apart. Part 2 plays a real 720p clip through libVLC (made with ffmpeg, when it is installed) and times the
// bitmap's per-frame poll and upload. Uses SDL's offscreen driver unless a display is set.
#include <epoxy/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "openfl/Lib.h"
#include "openfl/display/BitmapData.h"
#include "render/Renderer.h"
#include "vlc/VlcBitmap.h"
#include "vlc/VlcFrameBuffers.h"
#include "vlc/VlcPlayerContext.h"

namespace {

constexpr int W = 1280, H = 720;
constexpr int FRAMES = 300;
constexpr double GOAL_MS = 1.0;

void print(const char* what, double ms) { std::printf("  %-58s %7.3f ms\n", what, ms / FRAMES); }

// Four decoded frames, written the way the decoder writes them.
void feed(VlcFrameBuffers& buffers, const std::vector<std::vector<uint8_t>>& frames, int i) {
    auto* dst = static_cast<uint8_t*>(buffers.lock());
    std::copy(frames[static_cast<size_t>(i) % frames.size()].begin(),
              frames[static_cast<size_t>(i) % frames.size()].end(), dst);
    buffers.unlock();
}

void syntheticFrames(render::Renderer& r) {
    std::mt19937 random(20261231);
    std::vector<std::vector<uint8_t>> frames(4, std::vector<uint8_t>(static_cast<size_t>(W) * H * 4));
    for (auto& f : frames)
        for (auto& b : f)
            b = static_cast<uint8_t>(random());
    VlcFrameBuffers buffers;
    buffers.setFormat(W, H);

    // Before: the bitmap's pixels, then the generic upload (premultiply pass + driver).
    {
        auto bitmap = std::make_shared<openfl::BitmapData>(W, H, true, 0);
        bitmap->texture();
        glFinish();
        double setPixels = 0, upload = 0;
        for (int i = 0; i < FRAMES; ++i) {
            feed(buffers, frames, i);
            double t0 = threadCpuMs();
            buffers.readNewest([&](const uint8_t* bytes, int w, int h, uint64_t) {
                bitmap->setPixels({0, 0, double(w), double(h)}, bytes, openfl::PixelFormat::BGRX);
            });
            double t1 = threadCpuMs();
            setPixels += t1 - t0;
            const auto w0 = std::chrono::steady_clock::now();
            bitmap->texture();
            glFinish();
            upload +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
        }
        std::printf("before (the bitmap path): %.3f ms per frame on the main thread\n",
                    (setPixels + upload) / FRAMES);
        print("setPixels (ours)", setPixels);
        print("premultiply pass (ours) + upload and glFinish (GL driver)", upload);
    }
    // After: the newest buffer straight to the texture.
    {
        auto bitmap = std::make_shared<openfl::BitmapData>(W, H, true, 0);
        const auto texture = bitmap->texture();
        glFinish();
        double lookup = 0, upload = 0;
        for (int i = 0; i < FRAMES; ++i) {
            feed(buffers, frames, i);
            const uint8_t* newest = nullptr;
            double t0 = threadCpuMs();
            buffers.readNewest([&](const uint8_t* bytes, int, int, uint64_t) { newest = bytes; });
            double t1 = threadCpuMs();
            lookup += t1 - t0;
            const auto w0 = std::chrono::steady_clock::now();
            buffers.readNewest([&](const uint8_t* bytes, int w, int h, uint64_t) {
                r.uploadOpaqueBgrx(bitmap->texture(), w, h, bytes);
            });
            glFinish();
            upload +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
            (void)newest;
            (void)texture;
        }
        std::printf(
            "after (the video's own upload): %.3f ms per frame on the main thread (goal <= %.1f ms)\n",
            (lookup + upload) / FRAMES, GOAL_MS);
        print("newest-frame lookup (ours)", lookup);
        print("upload of the bytes as they are and glFinish (GL driver)", upload);
    }
}

bool makeClip(const std::string& path) {
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=s=1280x720:r=30:d=6 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p -fflags +bitexact -map_metadata -1 " +
                            path + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

void realClip(render::Renderer& r) {
    // A folder of this run's own: runs side by side must not delete each other's clip.
    std::string folder = (std::filesystem::temp_directory_path() / "mirefang-bench-video-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::printf("libVLC part skipped: cannot make a scratch folder\n");
        return;
    }
    const std::string path = folder + "/720p.mp4";
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeFolder{folder};
    if (!makeClip(path)) {
        std::printf("libVLC part skipped: ffmpeg is not installed (scripts/setup --bench)\n");
        return;
    }
    VlcPlayerContext::instanceOptions() = {"--aout=dummy", "--quiet"};
    auto bitmap = std::make_shared<VlcBitmap>();
    openfl::Lib::current()->addChild(bitmap);
    bitmap->play(path);
    double pollCpu = 0, uploadCpu = 0, worst = 0;
    int polls = 0, uploads = 0;
    auto& be = backend::current();
    for (int i = 0; i < 60 * 8 && !bitmap->isDisposed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const uint64_t before = bitmap->framesUploaded();
        const double t0 = threadCpuMs();
        bitmap->vLoop();
        const double ms = threadCpuMs() - t0;
        if (bitmap->framesUploaded() > before) {
            uploadCpu += ms;
            ++uploads;
            worst = std::max(worst, ms);
        } else {
            pollCpu += ms;
            ++polls;
        }
        be.video().beginFrame();
        openfl::Lib::stage().render();
        r.endFrame();
        if (bitmap->initComplete && !bitmap->isPlaying) break;
    }
    std::printf("libVLC 720p clip: %d frames shown; main-thread CPU per shown frame %.3f ms (worst %.3f ms, "
                "goal <= %.1f ms), per frame without a new picture %.3f ms\n",
                uploads, uploads ? uploadCpu / uploads : 0.0, worst, GOAL_MS, polls ? pollCpu / polls : 0.0);
    bitmap->dispose();
    std::remove(path.c_str());
}

} // namespace

int main() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto be = std::make_unique<backend::SdlBackend>();
    backend::WindowAttributes window;
    window.title = "video frame benchmark";
    if (!be->openWindow(window)) {
        std::printf("no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    backend::install(std::move(be));
    openfl::Lib::reset();
    auto* r = backend::current().video().renderer();
    std::printf("720p frames (%d x %d BGRX), %d frames each, seed 20261231\n", W, H, FRAMES);
    syntheticFrames(*r);
    realClip(*r);
    openfl::Lib::reset();
    backend::current().closeWindow();
    backend::uninstall();
    return 0;
}
