// A scene shaped like the play screen: 20,000 notes alive (12 animations each from one atlas, a few dozen
// on screen at a time, scrolling), two receptor rows, four cameras, a score line that changes every frame,
// a health bar and two icons. It runs first on the headless renderer, which counts and draws nothing, to
// time our own CPU work, then on an offscreen GL context to count draw calls.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SdlWindow.h"
#include "backend/Backend.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/sdl/SdlBackend.h"
#include "core/Numbers.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxState.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"
#include "flixel/group/FlxGroup.h"
#include "flixel/text/FlxText.h"
#include "flixel/ui/FlxBar.h"
#include "openfl/Lib.h"
#include "render/Renderer.h"

namespace {

// The layout can't run out during a run: notes lie at least 10 px apart, so 20,000 of them span
// 200,000 px or more, while 1,260 frames at 7.5 px scroll only 9,450 px.
constexpr int NOTES = 20000;
// These frames run in full but are left out of the sums, so the costs of the first frames don't
// weigh on the averages.
constexpr int WARMUP = 60;
constexpr int FRAMES = 1200;
// The software GL driver takes tens of ms a frame; draw calls do not vary, so fewer frames do.
constexpr int GL_FRAMES = 120;
constexpr int UPDATE_RATE = 120;
// Seeded again in each create(), so all the runs in main() get the same note layout and can be
// compared.
constexpr uint64_t SEED = 20260101;
constexpr double SCROLL_SPEED = 900; // pixels per second, upwards

constexpr double GOAL_FRAME_MS = 0.83;
constexpr double GOAL_BUILD_MS = 50;
constexpr double GOAL_TEXT_MS = 0.1;
constexpr int GOAL_DRAW_CALLS = 16;

const char* NOTE_IMAGE = "shared:assets/shared/images/NOTE_assets.png";
const char* NOTE_XML = "shared:assets/shared/images/NOTE_assets.xml";
// This table and the next two share one column order, so index 2 gives "green", "UP" and "up".
// Reordering one alone would pair receptors with notes of another colour.
const char* COLORS[4] = {"purple", "blue", "green", "red"};
const char* DIRECTIONS[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
const char* PRESSES[4] = {"left", "down", "up", "right"};

using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The scene times its own building and text changes and keeps the results in public fields.
// FlxGame creates it through a factory, so run() reads those fields through the static pointer.
class PlayScene : public FlxState {
public:
    // Set by create() and not owning. It is good only while the game that built the scene is
    // alive, and the next run's create() replaces it.
    static PlayScene* current;
    // Off: every note stays active and visible and moves by itself, so the engine skips the off-screen
    // ones. On: a walk over the notes places them from the song time and makes the off-screen ones
    // inactive and invisible, as a play screen keeps its notes.
    static bool placeByWalk;

    std::shared_ptr<FlxCamera> camHUD, camSustains, camNotes;
    std::shared_ptr<FlxTypedGroup<FlxSprite>> notes;
    // Plain pointers to the sprites added to the notes group, which has to keep them alive. Entry
    // i belongs with entry i of noteStart.
    std::vector<FlxSprite*> noteList;
    // Each note's y at song time 0. The walk computes positions from this rather than adding
    // steps, so no rounding error builds up.
    std::vector<double> noteStart;
    // Advances only when placeByWalk is on; otherwise the notes' velocity does the moving.
    double songTime = 0;
    std::vector<std::shared_ptr<FlxSprite>> receptors;
    std::shared_ptr<FlxBar> healthBar;
    std::shared_ptr<FlxSprite> iconP1, iconP2;
    std::shared_ptr<FlxText> scoreTxt;
    // Swings between 0.2 and 1.8, inside the bar's range of 0 to 2. The bar reads it through the
    // callback given in makeHud().
    double health = 1;
    int score = 0;
    int frame = 0;

    double atlasLoadMs = 0;
    double buildMs = 0;
    // Of which adding to the group.
    double groupAddMs = 0;
    // A running sum that includes the warm-up; run() subtracts what had gathered by then.
    double textMs = 0;
    int textChanges = 0;

    // The order matters. Seeding comes before makeNotes() draws random numbers, and the cameras
    // exist before any sprite is assigned to one. The first atlas request is timed on its own,
    // before the receptors and notes ask for the same atlas, so that it isn't charged to buildMs.
    void create() override {
        current = this;
        FlxG::random.setSeed(SEED);
        makeCameras();
        makeStage();
        const auto a0 = Clock::now();
        auto atlas = FlxAtlasFrames::fromSparrow(NOTE_IMAGE, NOTE_XML);
        atlasLoadMs = msBetween(a0, Clock::now());
        makeReceptors();
        makeNotes();
        makeHud();
    }

    void update(double elapsed) override {
        // Runs before the base update, so the flags set here already hold when the engine goes
        // through the notes in this frame. The walk itself counts towards the update time.
        if (placeByWalk) {
            songTime += elapsed;
            for (size_t i = 0; i < noteList.size(); ++i) {
                FlxSprite* n = noteList[i];
                // A note that starts at y = 1000 stands at 1000 - 0.5 * 900 = 550 after half a
                // second, and so is on a 720 px screen.
                n->y = noteStart[i] - songTime * SCROLL_SPEED;
                // Any vertical overlap counts, so a note partly past the top edge stays active
                // until its bottom edge reaches 0.
                n->active = n->visible = n->y < FlxG::height && n->y + n->height > 0;
            }
        }
        FlxState::update(elapsed);
        ++frame;
        // What the play screen does every frame: the health moves, the icons follow the bar, the score
        // line is rewritten and a receptor lights up now and then.
        health = 1 + 0.8 * std::sin(frame * 0.01);
        score += 350;
        const double percent = healthBar->percent();
        // Both icons follow the point where the bar changes colour. The bar fills from the right,
        // so 75 percent puts that point a quarter of the width from the left. P1 begins 26 px
        // before it and P2 ends 26 px after it, which makes them overlap by 52 px.
        iconP1->x = healthBar->x + healthBar->width * ((100 - percent) * 0.01) - 26;
        iconP2->x = healthBar->x + healthBar->width * ((100 - percent) * 0.01) - (iconP2->width - 26);
        // The score grows by 350 each frame, so the string differs every time and setText() never
        // receives the text it already has. It is built before the clock starts, which keeps the
        // formatting out of textMs.
        const std::string line = "Score:" + formatNumber(score) +
                                 " | Combo Breaks:" + formatNumber(frame / 97) +
                                 " | Accuracy:" + formatNumber(100 - (frame % 1000) / 100.0) + " %";
        const auto t0 = Clock::now();
        scoreTxt->setText(line);
        textMs += msBetween(t0, Clock::now());
        ++textChanges;
        // Every 12th frame one receptor switches between "static" and "confirm". Frame 12 picks
        // receptor 1 and frame 96 picks receptor 0, so with eight of them each has its turn every
        // 96 frames.
        if (frame % 12 == 0) {
            auto& r = receptors[static_cast<size_t>(frame / 12) % receptors.size()];
            const std::string& name = r->animation.name();
            r->animation.play(name == "confirm" ? "static" : "confirm", true);
        }
    }

    // Notes whose quad lands inside the notes camera (counted outside the timed part).
    int notesOnScreen() const {
        int n = 0;
        // The same vertical test as in the walk, but worked out from the positions, so it also
        // holds when the notes move by velocity and their flags stay on.
        for (const FlxSprite* note : noteList)
            if (note->y + note->height > 0 && note->y < FlxG::height) ++n;
        return n;
    }

private:
    // The main camera is opaque black and the other three have a fully transparent background, so
    // they don't paint over what lies beneath. Sprites that name no camera, here the stage pieces,
    // go to the main one only.
    void makeCameras() {
        FlxG::camera->bgColor = 0xFF000000;
        camHUD = std::make_shared<FlxCamera>();
        camHUD->bgColor = 0;
        camSustains = std::make_shared<FlxCamera>();
        camSustains->bgColor = 0;
        camNotes = std::make_shared<FlxCamera>();
        camNotes->bgColor = 0;
        FlxG::cameras.add(camHUD, false);
        FlxG::cameras.add(camSustains, false);
        FlxG::cameras.add(camNotes, false);
        FlxCamera::defaultCameras = {FlxG::camera};
    }

    void makeStage() {
        struct Piece {
            const char* image;
            double x, y, scroll, scale;
        };
        const Piece pieces[] = {{"shared:assets/shared/images/stageback.png", -600, -200, 0.9, 1},
                                {"shared:assets/shared/images/stagefront.png", -650, 600, 0.9, 1.1},
                                {"shared:assets/shared/images/stagecurtains.png", -500, -300, 1.3, 0.9}};
        for (const auto& p : pieces) {
            auto s = std::make_shared<FlxSprite>(p.x, p.y);
            s->loadGraphic(p.image);
            s->scrollFactor.set(p.scroll, p.scroll);
            // The size is given in whole pixels, and updateHitbox() must follow so that the hitbox
            // matches the scaled picture.
            s->setGraphicSize(toInt32Safe(s->width * p.scale));
            s->updateHitbox();
            s->antialiasing = true;
            add(s);
        }
    }

    void makeReceptors() {
        for (int player = 0; player < 2; ++player)
            for (int i = 0; i < 4; ++i) {
                // Two rows 640 px apart with columns 112 px wide: player 1, column 2 lands at 92 +
                // 640 + 224 = 956.
                auto r = std::make_shared<FlxSprite>(92 + player * 640 + i * 112, 50);
                // The frames must be set before the animations, because addByPrefix() finds its
                // frames by their names in the atlas.
                r->setFrames(FlxAtlasFrames::fromSparrow(NOTE_IMAGE, NOTE_XML));
                r->animation.addByPrefix("static", std::string("arrow") + DIRECTIONS[i]);
                r->animation.addByPrefix("pressed", std::string(PRESSES[i]) + " press", 24, false);
                r->animation.addByPrefix("confirm", std::string(PRESSES[i]) + " confirm", 24, false);
                r->setGraphicSize(toInt32Safe(r->width * 0.7));
                r->updateHitbox();
                r->animation.play("static");
                r->cameras = {camNotes};
                receptors.push_back(r);
                add(r);
            }
    }

    // As the play screen builds its notes: each one asks for the atlas, adds its 12 animations, is sized
    // and goes into the notes group. Density changes every 64 notes, so the count on screen moves.
    void makeNotes() {
        notes = std::make_shared<FlxTypedGroup<FlxSprite>>();
        add(notes);
        // Positions and lanes are drawn before the clock starts, so buildMs holds no random number
        // work. Changing the number or order of the draws gives another layout for the same seed.
        std::vector<double> ys(NOTES);
        std::vector<int> lanes(NOTES);
        double y = 50, gap = 30;
        for (int i = 0; i < NOTES; ++i) {
            if (i % 64 == 0) gap = FlxG::random.float_(20, 48);
            // With a gap of 30 the next note is 15 to 45 px further down. Every step is positive,
            // so the notes are made in order of rising y.
            y += FlxG::random.float_(0.5, 1.5) * gap;
            ys[static_cast<size_t>(i)] = y;
            lanes[static_cast<size_t>(i)] = FlxG::random.int_(0, 7);
        }
        const auto t0 = Clock::now();
        for (int i = 0; i < NOTES; ++i) {
            const int lane = lanes[static_cast<size_t>(i)];
            // One note in five is a sustain, 4,000 of the 20,000.
            const bool sustain = i % 5 == 0;
            // Lanes 0 to 3 are the left row and 4 to 7 the right. Lane 6 gives 92 + 640 + 224 =
            // 956, right over the receptor in that column.
            auto n = std::make_shared<FlxSprite>(92 + (lane / 4) * 640 + (lane % 4) * 112,
                                                 ys[static_cast<size_t>(i)]);
            n->setFrames(FlxAtlasFrames::fromSparrow(NOTE_IMAGE, NOTE_XML));
            // Every note gets the animations of all four colours, 4 * 3 = 12, although it plays
            // just one. That setup is part of the cost being measured.
            for (const char* c : COLORS) {
                const std::string color = c;
                n->animation.addByPrefix(color + "Scroll", color + " alone", 30, true);
                n->animation.addByPrefix(color + "hold", color + " hold", 30, true);
                n->animation.addByPrefix(color + "holdend", color + " tail", 30, true);
            }
            n->setGraphicSize(toInt32Safe(n->width * 0.7));
            n->updateHitbox();
            // A sustain in lane 6 plays "greenhold", a plain note there "greenScroll". These names
            // must match the ones registered above.
            n->animation.play(std::string(COLORS[lane % 4]) + (sustain ? "hold" : "Scroll"));
            // Left at zero for the walk, which sets y itself; a velocity as well would move the
            // notes a second time.
            if (!placeByWalk) n->velocity().y = -SCROLL_SPEED;
            noteStart.push_back(n->y);
            n->cameras = {sustain ? camSustains : camNotes};
            noteList.push_back(n.get());
            // These clock reads, two for each note, also fall within buildMs.
            const auto a0 = Clock::now();
            notes->add(n);
            groupAddMs += msBetween(a0, Clock::now());
        }
        buildMs = msBetween(t0, Clock::now());
    }

    void makeHud() {
        auto bg = std::make_shared<FlxSprite>(0, FlxG::height * 0.9);
        bg->loadGraphic("shared:assets/shared/images/healthBar.png");
        bg->screenCenter(FlxAxes::X);
        bg->scrollFactor.set(0, 0);
        bg->cameras = {camHUD};
        add(bg);
        // The callback captures this, so the bar must not be used after the scene is gone.
        healthBar = std::make_shared<FlxBar>(
            bg->x + 4, bg->y + 4, FlxBarFillDirection::RIGHT_TO_LEFT, toInt32Safe(bg->width - 8),
            toInt32Safe(bg->height - 8), [this] { return health; }, 0, 2);
        // Health of 0 to 2 is shown in 1,000 steps of 0.002, fine enough for the bar to move
        // smoothly.
        healthBar->numDivisions = 1000;
        healthBar->createFilledBar(0xFFFF0000, 0xFF66FF33);
        healthBar->scrollFactor.set(0, 0);
        healthBar->cameras = {camHUD};
        add(healthBar);

        auto icon = [&](const char* image, bool player) {
            auto s = std::make_shared<FlxSprite>(0, healthBar->y - 75);
            s->loadGraphic(image, true, 150, 150);
            // At a frame rate of 0 the animation stays on its first cell. The last argument
            // mirrors the player's icon so that the two face each other.
            s->animation.add("face", {0, 1}, 0, false, player);
            s->animation.play("face");
            s->cameras = {camHUD};
            add(s);
            return s;
        };
        iconP1 = icon("assets/images/icons/icon-bf.png", true);
        iconP2 = icon("assets/images/icons/icon-dad.png", false);

        // Starts empty with no fixed width; the first update() writes the line.
        scoreTxt = std::make_shared<FlxText>(FlxG::width / 2.0 - 235, healthBar->y + 50, 0, "", 20);
        scoreTxt->setFormat("assets/fonts/vcr.ttf", 16, 0xFFFFFFFF, "center", FlxTextBorderStyle::OUTLINE,
                            0xFF000000);
        scoreTxt->borderSize = 1.25;
        scoreTxt->scrollFactor.set(0, 0);
        scoreTxt->cameras = {camHUD};
        add(scoreTxt);
    }
};

PlayScene* PlayScene::current = nullptr;
bool PlayScene::placeByWalk = false;

// Times and counts are sums over the measured frames, and main() divides them by the frame count.
// The on-screen limits start at the opposite extremes, so the first measured frame replaces both.
struct Figures {
    double updateMs = 0, listMs = 0, submitMs = 0;
    long drawCalls = 0;
    int mostDrawCalls = 0;
    long targets = 0;
    int fewestOnScreen = NOTES, mostOnScreen = 0;
};

// Runs the scene on the installed backend: warm-up frames, then the measured ones.
Figures run(int frames, double& buildMs, double& groupMs, double& atlasMs, double& textMs) {
    // Clears the stage of what an earlier run left on it, before the size is set and the new game
    // is added.
    openfl::Lib::reset();
    openfl::Lib::stage().stageWidth = 1280;
    openfl::Lib::stage().stageHeight = 720;
    FlxG::fixedTimestep = true;
    auto game = std::make_shared<FlxGame>(1280, 720, FlxGame::factoryOf<PlayScene>(), 1, UPDATE_RATE,
                                          UPDATE_RATE, true);
    openfl::Lib::current()->addChild(game);
    // By now the game has built its state and create() has set the pointer, so the build figures
    // are ready to copy.
    PlayScene* scene = PlayScene::current;
    buildMs = scene->buildMs;
    groupMs = scene->groupAddMs;
    atlasMs = scene->atlasLoadMs;

    auto& be = backend::current();
    // Null on the SDL backend. The loop uses this to tell whether to advance a simulated clock or
    // to wait for the GPU.
    auto* headless = dynamic_cast<backend::HeadlessBackend*>(&be);
    auto* r = be.video().renderer();
    std::vector<uint32_t> sync;
    std::vector<backend::Event> events;
    Figures fig;
    double textBefore = 0;
    int changesBefore = 0;
    for (int f = 0; f < WARMUP + frames; ++f) {
        // Taken before the first measured frame runs, so the difference at the end covers exactly
        // the measured frames.
        if (f == WARMUP) {
            textBefore = scene->textMs;
            changesBefore = scene->textChanges;
        }
        // The headless clock moves only when told to, so each frame has to be given its 1/120 s
        // before it runs.
        if (headless) headless->advance(1.0 / UPDATE_RATE);
        events.clear();
        const auto t0 = Clock::now();
        be.pollEvents(events);
        openfl::Lib::stage().runFrame(events);
        const auto t1 = Clock::now();
        be.video().beginFrame();
        openfl::Lib::stage().render();
        r->endFrame();
        const auto t2 = Clock::now();
        // Comes after the last clock reading, so the wait isn't counted in any figure.
        if (!headless) r->readPixels(0, 0, 0, 1, 1, sync); // waits for the GPU
        if (f < WARMUP) continue;
        const auto& stats = r->stats();
        fig.updateMs += msBetween(t0, t1);
        // Submission happens inside the timed span and is taken off again: 3 ms between the
        // readings with 1 ms of submitting leaves 2 ms for the lists.
        fig.listMs += msBetween(t1, t2) - stats.submitMs;
        fig.submitMs += stats.submitMs;
        fig.drawCalls += stats.drawCalls;
        fig.mostDrawCalls = std::max(fig.mostDrawCalls, stats.drawCalls);
        fig.targets += stats.targets;
        const int onScreen = scene->notesOnScreen();
        fig.fewestOnScreen = std::min(fig.fewestOnScreen, onScreen);
        fig.mostOnScreen = std::max(fig.mostOnScreen, onScreen);
    }
    // Must be read before the reset below, which lets go of the scene. The lower limit of 1 avoids
    // a division by zero when no text changed.
    textMs = (scene->textMs - textBefore) / std::max(1, scene->textChanges - changesBefore);
    openfl::Lib::reset();
    game.reset();
    return fig;
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }

} // namespace

int main() {
    std::printf("play scene: %d notes alive, 4 cameras, %d frames at 1/%d s, seed %llu\n", NOTES, FRAMES,
                UPDATE_RATE, static_cast<unsigned long long>(SEED));

    backend::install(std::make_unique<backend::HeadlessBackend>());
    backend::current().openWindow({});
    double buildMs = 0, groupMs = 0, atlasMs = 0, textMs = 0;
    const Figures cpu = run(FRAMES, buildMs, groupMs, atlasMs, textMs);
    backend::uninstall();
    // Must be set before run(), since makeNotes() decides from it whether the notes get a
    // velocity. It is put back afterwards so that the GL run uses moving notes again.
    PlayScene::placeByWalk = true;
    backend::install(std::make_unique<backend::HeadlessBackend>());
    backend::current().openWindow({});
    double walkBuild = 0, walkGroup = 0, walkAtlas = 0, walkText = 0;
    const Figures walk = run(FRAMES, walkBuild, walkGroup, walkAtlas, walkText);
    backend::uninstall();
    PlayScene::placeByWalk = false;
    // Submission time is left out of the figure held against the goal and is printed separately.
    const double walkMs = (walk.updateMs + walk.listMs) / FRAMES;
    const double frameMs = (cpu.updateMs + cpu.listMs) / FRAMES;
    std::printf("headless renderer (counts, draws nothing):\n");
    std::printf("  atlas load (once):                 %8.3f ms\n", atlasMs);
    std::printf("  build and add %d notes:         %8.3f ms   goal <= %.0f ms      %s\n", NOTES, buildMs,
                GOAL_BUILD_MS, verdict(buildMs <= GOAL_BUILD_MS));
    std::printf("    of which adding to the group:    %8.3f ms\n", groupMs);
    std::printf("  update + draw lists per frame:     %8.3f ms   goal <= %.2f ms    %s\n", frameMs,
                GOAL_FRAME_MS, verdict(frameMs <= GOAL_FRAME_MS));
    std::printf("    update:                          %8.3f ms\n", cpu.updateMs / FRAMES);
    std::printf("    draw lists:                      %8.3f ms\n", cpu.listMs / FRAMES);
    std::printf("    handing lists to the renderer:   %8.3f ms   (not ours to count)\n",
                cpu.submitMs / FRAMES);
    std::printf("  score line change:                 %8.3f ms   goal <= %.2f ms    %s\n", textMs,
                GOAL_TEXT_MS, verdict(textMs <= GOAL_TEXT_MS));
    std::printf("  notes on screen:                   %d to %d\n", cpu.fewestOnScreen, cpu.mostOnScreen);
    std::printf(
        "  the same with off-screen notes inactive and invisible, placed by a walk as a play screen does:\n");
    std::printf("  update + draw lists per frame:     %8.3f ms   goal <= %.2f ms    %s\n", walkMs,
                GOAL_FRAME_MS, verdict(walkMs <= GOAL_FRAME_MS));
    std::printf("    update (with the walk):          %8.3f ms\n", walk.updateMs / FRAMES);
    std::printf("    draw lists:                      %8.3f ms\n", walk.listMs / FRAMES);

    // Has to be set before the window is created, because SDL picks its video driver when it
    // starts up. With a display present, the environment is left alone.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Having no GL context doesn't count as a failure: the headless figures are already printed,
    // so the program ends with 0.
    if (!installBenchWindow("play scene benchmark",
                            "offscreen GL: no OpenGL 3.3 context, draw calls not measured", stdout))
        return 0;
    double glBuild = 0, glGroup = 0, glAtlas = 0, glText = 0;
    const Figures gl = run(GL_FRAMES, glBuild, glGroup, glAtlas, glText);
    backend::current().closeWindow();
    backend::uninstall();
    // The mean is printed, but the verdict goes by the worst frame. A mean of 15.0 with a single
    // frame of 17 calls still reads "OVER".
    const double calls = static_cast<double>(gl.drawCalls) / GL_FRAMES;
    std::printf("offscreen GL:\n");
    std::printf("  draw calls per frame:              %8.1f      goal <= %d         %s (most %d)\n", calls,
                GOAL_DRAW_CALLS, verdict(gl.mostDrawCalls <= GOAL_DRAW_CALLS), gl.mostDrawCalls);
    std::printf("  render targets drawn per frame:    %8.1f\n", static_cast<double>(gl.targets) / GL_FRAMES);
    std::printf("  handing lists to GL per frame:     %8.3f ms   (the driver)\n", gl.submitMs / GL_FRAMES);
    return 0;
}
