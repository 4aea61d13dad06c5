/*
 * Keeps the camera list and the default draw targets, and turns each camera's recorded quads into
 * the window's picture. A frame runs beginDraw, which empties the canvases, then the drawing into
 * them, then endDraw, which walks the list in order, so later cameras lie on top. There a camera's
 * quads are either copied straight onto the window or rendered to its own image, filtered and
 * drawn as one quad. FlxCamera::defaultCameras and FlxG::camera are shared with the rest of the
 * engine, and remove and clear keep them in step with the list.
 */
#include "flixel/system/frontEnds/CameraFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "openfl/filters/ShaderFilter.h"
#include "render/Renderer.h"

std::shared_ptr<FlxCamera> CameraFrontEnd::add(std::shared_ptr<FlxCamera> camera, bool defaultDrawTarget) {
    if (!camera) return camera;
    // A camera already listed keeps its place in the draw order; only its default status changes.
    if (std::find(list.begin(), list.end(), camera) == list.end()) list.push_back(camera);
    setDefaultDrawTarget(camera, defaultDrawTarget);
    return camera;
}

void CameraFrontEnd::remove(const std::shared_ptr<FlxCamera>& camera, bool destroy) {
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
    defaults.erase(std::remove(defaults.begin(), defaults.end(), camera), defaults.end());
    // Left in the fixed set, the camera would come back into the defaults at the next
    // syncDefaults.
    auto& fixed = FlxCamera::defaultCameras;
    fixed.erase(std::remove(fixed.begin(), fixed.end(), camera), fixed.end());
    if (destroy && camera) camera->destroy();
    // The main camera falls back to the first one left, or to null when the list is empty.
    if (FlxG::camera == camera) FlxG::camera = list.empty() ? nullptr : list.front();
}

void CameraFrontEnd::setDefaultDrawTarget(const std::shared_ptr<FlxCamera>& camera, bool on) {
    auto it = std::find(defaults.begin(), defaults.end(), camera);
    if (on && it == defaults.end()) defaults.push_back(camera);
    if (!on && it != defaults.end()) defaults.erase(it);
}

void CameraFrontEnd::reset(std::shared_ptr<FlxCamera> newCamera) {
    // Destroys every listed camera, so newCamera must not be one of them.
    clear();
    if (!newCamera) newCamera = std::make_shared<FlxCamera>(0, 0, FlxG::width, FlxG::height);
    FlxG::camera = newCamera;
    add(newCamera);
}

void CameraFrontEnd::clear() {
    for (auto& c : list)
        c->destroy();
    list.clear();
    defaults.clear();
    FlxCamera::defaultCameras.clear();
    FlxG::camera = nullptr;
}

void CameraFrontEnd::syncDefaults() {
    // A fixed default set (FlxCamera::defaultCameras) stands until the next reset.
    if (!FlxCamera::defaultCameras.empty()) defaults = FlxCamera::defaultCameras;
}

void CameraFrontEnd::update(double elapsed) {
    syncDefaults();
    // Goes by index and holds its own pointer, because an update may add or remove cameras: an
    // iterator could dangle, and the camera could die during its own update.
    for (size_t i = 0; i < list.size(); ++i) {
        auto cam = list[i];
        if (cam->exists && cam->active) cam->update(elapsed);
    }
}

CameraFrontEnd::GameArea CameraFrontEnd::gameArea(int windowWidth, int windowHeight) {
    GameArea a;
    // Without a usable size the area stays at scale 1 and offset 0, which also avoids dividing by
    // zero.
    if (FlxG::width <= 0 || FlxG::height <= 0 || windowWidth <= 0 || windowHeight <= 0) return a;
    // The smaller ratio makes the whole game fit. A 1280x720 game in a 1920x1200 window has ratios
    // 1.5 and 1.67, so the scale is 1.5, x is 0 and y is (1200 - 1080) / 2 = 60.
    a.scale = std::min(static_cast<double>(windowWidth) / FlxG::width,
                       static_cast<double>(windowHeight) / FlxG::height);
    a.x = (windowWidth - FlxG::width * a.scale) / 2;
    a.y = (windowHeight - FlxG::height * a.scale) / 2;
    return a;
}

void CameraFrontEnd::beginDraw() {
    syncDefaults();
    for (auto& cam : list)
        cam->canvas.clear();
}

namespace {

// Counts just the filters that endDraw runs: other filter types, or a ShaderFilter without a
// shader, do not force the camera through its own image.
bool hasShaderFilter(const FlxCamera& cam) {
    for (const auto& filter : cam.filters) {
        auto* sf = dynamic_cast<openfl::filters::ShaderFilter*>(filter.get());
        if (sf && sf->shader) return true;
    }
    return false;
}

// A camera can draw straight into the window when its image would land there unchanged: no filter pass,
// not turned, fully opaque. Drawing over the window is then the same as drawing over its own cleared
// image and compositing that, for the normal blend; other blends see what is under them, so they need
// the camera's own image unless its background hides the window anyway.
bool drawsDirect(const FlxCamera& cam) {
    if (cam.angle != 0 || cam.alpha < 1 || hasShaderFilter(cam)) return false;
    if ((cam.bgColor >> 24) == 0xFF) return true;
    // A single batch with another blend sends the whole camera through its own image.
    for (const auto& batch : cam.canvas.batches)
        if (batch.state.blend != render::BlendMode::Normal) return false;
    return true;
}

// Rounds to the nearest edge, halves going down: 2.5 gives 2 and 2.6 gives 3. This is the first
// pixel whose centre is not before v, so two cameras that share an edge get the same number and
// neither overlap nor leave a gap.
int pixelEdge(double v) { return toInt32Safe(std::ceil(v - 0.5)); }

} // namespace

void CameraFrontEnd::endDraw() {
    auto* r = render::Renderer::active();
    if (!r) return;
    const GameArea area = gameArea(r->windowWidth(), r->windowHeight());
    auto& window = r->windowList();
    for (size_t c = 0; c < list.size(); ++c) {
        FlxCamera* cam = list[c].get();
        if (!cam->exists || !cam->visible || cam->width <= 0 || cam->height <= 0) continue;
        // Comes before drawsDirect, which reads the canvas batches and has to judge them in their
        // final state.
        cam->drawFX();
        const FlxPoint shake = cam->shakeOffset();
        if (drawsDirect(*cam)) {
            // The camera's quads moved and scaled onto the window, inside its viewport.
            const double s = area.scale;
            // The camera's top left corner in window pixels: with area.y 60, scale 1.5, y 100 and
            // no shake, oy is 210.
            const double ox = area.x + (cam->x + shake.x) * s, oy = area.y + (cam->y + shake.y) * s;
            const double gw = FlxG::width * s, gh = FlxG::height * s;
            // The viewport is cut to the game area, so a camera partly outside it, or shaken past
            // its edge, does not fill the letterbox; one wholly outside is skipped below.
            const int left = std::max(pixelEdge(ox), pixelEdge(area.x));
            const int top = std::max(pixelEdge(oy), pixelEdge(area.y));
            const int right = std::min(pixelEdge(ox + cam->width * s), pixelEdge(area.x + gw));
            const int bottom = std::min(pixelEdge(oy + cam->height * s), pixelEdge(area.y + gh));
            if (right <= left || bottom <= top) continue;
            render::Clip clip;
            // A view over the whole game area needs no scissor: the letterbox covers what spills out.
            const bool whole = cam->x + shake.x <= 0 && cam->y + shake.y <= 0 &&
                               cam->x + shake.x + cam->width >= FlxG::width &&
                               cam->y + shake.y + cam->height >= FlxG::height;
            if (!whole) clip = {left, top, right - left, bottom - top};
            const bool coversWindow =
                left <= 0 && top <= 0 && right >= r->windowWidth() && bottom >= r->windowHeight();
            // A clear lies under everything, so it can stand in for the fill only while the window
            // list is empty and the opaque background reaches all four window edges.
            if (window.empty() && coversWindow && (cam->bgColor >> 24) == 0xFF)
                r->setWindowClear(cam->bgColor); // the same picture without a draw call
            else
                window.addFill(static_cast<float>(left), static_cast<float>(top),
                               static_cast<float>(right - left), static_cast<float>(bottom - top), cam->bgColor,
                               clip);
            const auto& canvas = cam->canvas;
            for (const auto& batch : canvas.batches) {
                render::BatchState state = batch.state;
                state.clip = clip;
                // firstQuad counts quads of four vertices, so quad 3 starts at vertex 12.
                const size_t first =
                    window.addQuads(state, canvas.vertices.data() + static_cast<size_t>(batch.firstQuad) * 4,
                                    batch.quadCount);
                // Only the vertices from first on are new and still in camera pixels. Those before
                // it are already in window pixels and would be moved twice.
                for (size_t v = first; v < window.vertices.size(); ++v) {
                    window.vertices[v].x = static_cast<float>(ox + window.vertices[v].x * s);
                    window.vertices[v].y = static_cast<float>(oy + window.vertices[v].y * s);
                }
            }
            continue;
        }

        render::TextureId image = cam->renderTarget();
        r->draw(image, cam->width, cam->height, cam->canvas, cam->bgColor, false);

        // Filters: each pass draws the image through the filter's shader into a spare image.
        int which = 0;
        for (auto& filter : cam->filters) {
            auto* sf = dynamic_cast<openfl::filters::ShaderFilter*>(filter.get());
            if (!sf || !sf->shader) continue;
            // Passes alternate between two spare images, since a pass must not draw into the image
            // it reads: the first writes image 0, the second reads that and writes image 1, the
            // third writes image 0 again.
            render::TextureId out = cam->filterTarget(which);
            pass.clear();
            const float w = static_cast<float>(cam->width), h = static_cast<float>(cam->height);
            const render::Vertex q[4] = {{0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
                                         {w, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0},
                                         {w, h, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
                                         {0, h, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0}};
            pass.addQuad({image, sf->shader.get(), render::BlendMode::Normal, cam->antialiasing}, q);
            r->draw(out, cam->width, cam->height, pass, 0, false);
            image = out;
            which ^= 1;
        }

        // The camera's image on the window: moved by x/y and shake, turned about its centre.
        const double cx = cam->x + shake.x + cam->width / 2.0, cy = cam->y + shake.y + cam->height / 2.0;
        const double rad = cam->angle * M_PI / 180.0, cs = std::cos(rad), sn = std::sin(rad);
        const double hw = cam->width / 2.0, hh = cam->height / 2.0;
        const double lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        // Alpha is applied to the finished image as a whole, so overlapping sprites in a
        // half-transparent camera do not show through each other.
        const float a = static_cast<float>(std::clamp(cam->alpha, 0.0, 1.0));
        render::Vertex q[4];
        for (int i = 0; i < 4; ++i) {
            // With y pointing down, a positive angle turns clockwise: at 90 degrees the top left
            // corner (-hw, -hh) goes to (hh, -hw).
            const double gx = cx + lx[i] * cs - ly[i] * sn, gy = cy + lx[i] * sn + ly[i] * cs;
            q[i] = {static_cast<float>(area.x + gx * area.scale),
                    static_cast<float>(area.y + gy * area.scale),
                    us[i],
                    vs[i],
                    1,
                    1,
                    1,
                    a,
                    0,
                    0,
                    0,
                    0};
        }
        window.addQuad({image, nullptr, render::BlendMode::Normal, cam->antialiasing}, q);
    }
    // Letterbox: whatever spills out of the game area is covered black.
    const float ww = static_cast<float>(r->windowWidth()), wh = static_cast<float>(r->windowHeight());
    const float gx = static_cast<float>(area.x), gy = static_cast<float>(area.y);
    const float gw = static_cast<float>(FlxG::width * area.scale),
                gh = static_cast<float>(FlxG::height * area.scale);
    // The bars come last because turned or shaken images and unclipped views may reach past the
    // game area. For a 1280x720 game in a 1920x1200 window, the top and bottom bars are 60 high
    // and the side bars have no width.
    window.addFill(0, 0, ww, gy, 0xFF000000);
    window.addFill(0, gy + gh, ww, wh - gy - gh, 0xFF000000);
    window.addFill(0, gy, gx, gh, 0xFF000000);
    window.addFill(gx + gw, gy, ww - gx - gw, gh, 0xFF000000);
}
