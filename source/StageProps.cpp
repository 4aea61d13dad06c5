/*
 * Builds one stage's sprites for the play screen and moves them during the song. build picks a
 * builder by key; the builder writes PlayState::curStage, and applyOffsets, beatHit and update
 * branch on that string instead of the key, so build has to run first. The state lives in members
 * of screen: beatHit decides when the train, the car or the lightning starts, then update steps
 * the train, while the car runs on its velocity until a timer resets it. imageFilesToDecode stands
 * apart and touches no screen.
 */
#include "StageProps.h"

#include <cmath>

#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "Boyfriend.h"
#include "Character.h"
#include "CoolUtil.h"
#include "Paths.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "Settings.h"
#include "core/Numbers.h"
#include "flixel/FlxG.h"
#include "flixel/FlxSprite.h"
#include "flixel/sound/FlxSound.h"
#include "flixel/util/FlxTimer.h"

namespace {

// Scales a sprite to a share of its current width, cut to whole pixels, with the height following
// in proportion: 1000 wide at 0.85 becomes 850. setGraphicSize changes only the scale, so
// updateHitbox must follow to bring width, height and offset into line. The factor applies to
// s.width as it is now, so a second call would scale the already scaled size.
void sizeWidth(FlxSprite& s, double factor) {
    s.setGraphicSize(toInt32Safe(s.width * factor));
    s.updateHitbox();
}

} // namespace

// Looks the key up in a fixed table and resolves each picture of that stage to a file. It has to
// be kept in step with the builders by hand: a picture added to a builder belongs in its row here
// too.
std::vector<std::string> StageProps::imageFilesToDecode(const std::string& key) {
    // The same pictures as the builders below load, stage by stage.
    struct Stage {
        const char* key;
        const char* library; // null: the usual lookup
        std::vector<const char*> images;
    };
    // Built once, on the first call. The keys are those build compares, not the curStage names, so
    // the row is "halloween" although that stage calls itself "spooky".
    static const std::vector<Stage> stages = {
        {"crypt", "shared", {"bg/crypt_wall", "bg/torch", "characters/Quenlor Vanish"}},
        {"halloween", "week2", {"halloween_bg"}},
        {"limo", "week4", {"limo/limoSunset", "limo/bgLimo", "limo/limoDrive", "limo/fastCarLol"}},
        {"mall",
         "week5",
         {"christmas/bgWalls", "christmas/upperBop", "christmas/bgEscalator", "christmas/christmasTree",
          "christmas/bottomBop", "christmas/fgSnow", "christmas/santa"}},
        {"mallEvil", "week5", {"christmas/evilBG", "christmas/evilTree", "christmas/evilSnow"}},
        {"philly",
         "week3",
         {"philly/sky", "philly/city", "philly/win0", "philly/win1", "philly/win2", "philly/win3",
          "philly/win4", "philly/behindTrain", "philly/train", "philly/street"}},
        {"school",
         "week6",
         {"weeb/weebSky", "weeb/weebSchool", "weeb/weebStreet", "weeb/weebTreesBack", "weeb/weebTrees",
          "weeb/petals"}},
        {"schoolEvil", "week6", {"weeb/animatedEvilSchool"}},
    };
    // Kept out of the table because it is the fallback: a key that matches no row ends up here,
    // just as build ends in buildDefault.
    static const Stage plain{"stage", nullptr, {"stageback", "stagefront", "stagecurtains"}};
    const Stage* stage = &plain;
    for (const Stage& s : stages)
        if (key == s.key) stage = &s;
    std::vector<std::string> files;
    const Paths::Library library = stage->library ? Paths::Library(stage->library) : std::nullopt;
    // An empty name means there is no file to decode for this picture, so it is left out and the
    // result can be shorter than the row.
    for (const char* image : stage->images)
        if (std::string file = Paths::imageFileToDecode(Paths::image(image, library)); !file.empty())
            files.push_back(std::move(file));
    return files;
}

// Makes a still picture at x, y with scroll factors sx, sy, where 0 stays fixed to the camera and
// 1 moves fully with the world. It does not add the sprite: the caller does, because the order of
// the add calls is the drawing order and some props are resized first.
std::shared_ptr<FlxSprite> StageProps::prop(const std::string& image, const std::optional<std::string>& lib,
                                            double x, double y, double sx, double sy, bool aa) const {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->loadGraphic(Paths::image(image, lib));
    s->scrollFactor.set(sx, sy);
    // Passing true does not force smoothing on, it applies the player's setting; passing false
    // leaves the sprite's default.
    if (aa) s->antialiasing = Settings::read(Setting::antialiasing);
    return s;
}

void StageProps::build(const std::string& key) {
    // Read once for the whole build. The stages that receive no flag have no optional props.
    const bool distractions = Settings::read(Setting::distractions);
    if (key == "crypt")
        buildCrypt(distractions);
    else if (key == "halloween")
        buildHalloween();
    else if (key == "limo")
        buildLimo(distractions);
    else if (key == "mall")
        buildMall(distractions);
    else if (key == "mallEvil")
        buildMallEvil();
    else if (key == "philly")
        buildPhilly(distractions);
    else if (key == "school")
        buildSchool(distractions);
    else if (key == "schoolEvil")
        buildSchoolEvil();
    else
        buildDefault();
}

// The wall is added first so that the torches draw over it.
void StageProps::buildCrypt(bool distractions) {
    PlayState::curStage = "crypt";
    screen.defaultCamZoom = 0.9;
    const std::optional<std::string> lib = "shared";
    screen.add(prop("bg/crypt_wall", lib, -800, -200, 0.9, 0.9, true));
    // Addresses of the screen's own pointers, so the loop can fill four separately named members.
    std::shared_ptr<FlxSprite>* torches[4] = {&screen.torch_1, &screen.torch_2, &screen.torch_3,
                                              &screen.torch_4};
    const double xs[4] = {0, 400, 910, 1310};
    for (int i = 0; i < 4; ++i) {
        auto t = std::make_shared<FlxSprite>(xs[i], 350);
        t->setFrames(Paths::getSparrowAtlas("bg/torch", lib));
        // Does not loop: beatHit restarts it on each beat, which keeps the flames in time with the
        // song.
        t->animation.addByPrefix("torchanim", "torch", 24, false);
        t->scrollFactor.set(0.9, 0.9);
        t->antialiasing = Settings::read(Setting::antialiasing);
        *torches[i] = t;
        // With distractions off the torch is still made and stored, so its member is set, but it
        // is never drawn from here.
        if (distractions) screen.add(t);
    }
    // This sprite must already exist when build runs, since it is used here without a check. It
    // gets its frames and animation but is neither added nor played here.
    screen.drevmaw_gone->setFrames(Paths::getSparrowAtlas("characters/Quenlor Vanish", lib));
    screen.drevmaw_gone->animation.addByPrefix("vanish", "Full Vanish instance", 24, false);
    screen.drevmaw_gone->antialiasing = true;
}

// Leaves defaultCamZoom as it was, unlike the stages that set their own.
void StageProps::buildHalloween() {
    PlayState::curStage = "spooky";
    screen.halloweenLevel = true;
    screen.halloweenBG = std::make_shared<FlxSprite>(-200, -100);
    screen.halloweenBG->setFrames(Paths::getSparrowAtlas("halloween_bg", std::string("week2")));
    screen.halloweenBG->animation.addByPrefix("idle", "halloweem bg0");
    screen.halloweenBG->animation.addByPrefix("lightning", "halloweem bg lightning strike", 24, false);
    screen.halloweenBG->animation.play("idle");
    screen.halloweenBG->antialiasing = Settings::read(Setting::antialiasing);
    screen.add(screen.halloweenBG);
    // beatHit tests this flag, not curStage, before it considers a lightning strike.
    screen.isHalloween = true;
}

// Adds the sunset, the far limo and the dancers. The near limo and the car are only created and
// stored here; applyOffsets adds the car later, so that it lies above these props.
void StageProps::buildLimo(bool distractions) {
    PlayState::curStage = "limo";
    screen.defaultCamZoom = 0.9;
    const std::optional<std::string> lib = "week4";
    screen.add(prop("limo/limoSunset", lib, -120, -50, 0.1, 0.1, true));
    auto bgLimo = std::make_shared<FlxSprite>(-200, 480);
    bgLimo->setFrames(Paths::getSparrowAtlas("limo/bgLimo", lib));
    bgLimo->animation.addByPrefix("drive", "background limo pink", 24);
    bgLimo->animation.play("drive");
    bgLimo->scrollFactor.set(0.4, 0.4);
    bgLimo->antialiasing = Settings::read(Setting::antialiasing);
    screen.add(bgLimo);
    if (distractions) {
        screen.grpLimoDancers = std::make_shared<FlxTypedGroup<BackgroundDancer>>();
        // The group is added while still empty: its place in the drawing order is fixed now, and
        // dancers put into it afterwards draw at that place.
        screen.add(screen.grpLimoDancers);
        for (int i = 0; i < 5; ++i) {
            // Five dancers 370 pixels apart, at x 130, 500, 870, 1240 and 1610. Their y comes from
            // the limo they stand on (480 - 400 = 80), and they share its scroll factor so that
            // they do not slide along its roof.
            auto d = std::make_shared<BackgroundDancer>(130 + 370 * i, bgLimo->y - 400);
            d->scrollFactor.set(0.4, 0.4);
            screen.grpLimoDancers->add(d);
        }
    }
    screen.limo = std::make_shared<FlxSprite>(-120, 550);
    screen.limo->setFrames(Paths::getSparrowAtlas("limo/limoDrive", lib));
    screen.limo->animation.addByPrefix("drive", "Limo stage", 24);
    screen.limo->animation.play("drive");
    screen.limo->antialiasing = Settings::read(Setting::antialiasing);
    screen.fastCar = prop("limo/fastCarLol", lib, -300, 160, 1, 1, true);
}

// Works from back to front. The two crowds and the santa are always created, even when they are
// not added, because beatHit uses their pointers without a null check.
void StageProps::buildMall(bool distractions) {
    PlayState::curStage = "mall";
    screen.defaultCamZoom = 0.8;
    const std::optional<std::string> lib = "week5";
    auto walls = prop("christmas/bgWalls", lib, -1000, -500, 0.2, 0.2, true);
    // An inactive sprite is still drawn but skips its update, which suits a picture that neither
    // moves nor animates.
    walls->active = false;
    sizeWidth(*walls, 0.8);
    screen.add(walls);
    screen.upperBoppers = std::make_shared<FlxSprite>(-240, -90);
    screen.upperBoppers->setFrames(Paths::getSparrowAtlas("christmas/upperBop", lib));
    screen.upperBoppers->animation.addByPrefix("bop", "Upper Crowd Bob", 24, false);
    screen.upperBoppers->antialiasing = Settings::read(Setting::antialiasing);
    screen.upperBoppers->scrollFactor.set(0.33, 0.33);
    sizeWidth(*screen.upperBoppers, 0.85);
    if (distractions) screen.add(screen.upperBoppers);
    auto escalator = prop("christmas/bgEscalator", lib, -1100, -600, 0.3, 0.3, true);
    escalator->active = false;
    sizeWidth(*escalator, 0.9);
    screen.add(escalator);
    screen.add(prop("christmas/christmasTree", lib, 370, -250, 0.4, 0.4, true));
    screen.bottomBoppers = std::make_shared<FlxSprite>(-300, 140);
    screen.bottomBoppers->setFrames(Paths::getSparrowAtlas("christmas/bottomBop", lib));
    screen.bottomBoppers->animation.addByPrefix("bop", "Bottom Level Boppers", 24, false);
    screen.bottomBoppers->antialiasing = Settings::read(Setting::antialiasing);
    screen.bottomBoppers->scrollFactor.set(0.9, 0.9);
    // A factor of 1 keeps the size, apart from cutting a fractional width to whole pixels, and
    // refreshes the hitbox.
    sizeWidth(*screen.bottomBoppers, 1);
    if (distractions) screen.add(screen.bottomBoppers);
    auto snow = prop("christmas/fgSnow", lib, -600, 700, 1, 1, true);
    snow->active = false;
    screen.add(snow);
    screen.santa = std::make_shared<FlxSprite>(-840, 150);
    screen.santa->setFrames(Paths::getSparrowAtlas("christmas/santa", lib));
    screen.santa->animation.addByPrefix("idle", "santa idle in fear", 24, false);
    screen.santa->antialiasing = Settings::read(Setting::antialiasing);
    if (distractions) screen.add(screen.santa);
}

// Has no optional props and sets no zoom of its own.
void StageProps::buildMallEvil() {
    PlayState::curStage = "mallEvil";
    const std::optional<std::string> lib = "week5";
    auto bg = prop("christmas/evilBG", lib, -400, -500, 0.2, 0.2, true);
    bg->active = false;
    sizeWidth(*bg, 0.8);
    screen.add(bg);
    screen.add(prop("christmas/evilTree", lib, 300, -300, 0.2, 0.2, true));
    screen.add(prop("christmas/evilSnow", lib, -200, 700, 1, 1, true));
}

// The order makes the depth: sky, city, window lights, the wall behind the track, the train, and
// last the street in front of it.
void StageProps::buildPhilly(bool distractions) {
    PlayState::curStage = "philly";
    const std::optional<std::string> lib = "week3";
    screen.add(prop("philly/sky", lib, -100, 0, 0.1, 0.1, false));
    auto city = prop("philly/city", lib, -10, 0, 0.3, 0.3, false);
    sizeWidth(*city, 0.85);
    screen.add(city);
    // The group exists even with distractions off, so the loop below can fill it either way.
    screen.phillyCityLights = std::make_shared<PlayState::SpriteGroup>();
    if (distractions) screen.add(screen.phillyCityLights);
    for (int i = 0; i < 5; ++i) {
        // Each picture holds one set of lit windows. It takes the city's x, scroll factor and 0.85
        // scale so that the windows stay in register with the buildings; changing one of these on
        // the city means changing it here.
        auto light = prop("philly/win" + formatNumber(i), lib, city->x, 0, 0.3, 0.3, true);
        // Hidden until beatHit picks one to show.
        light->visible = false;
        sizeWidth(*light, 0.85);
        screen.phillyCityLights->add(light);
    }
    auto wall = prop("philly/behindTrain", lib, -40, 50, 1, 1, false);
    screen.add(wall);
    // Waits to the right of the view; updateTrainPos moves it left.
    screen.phillyTrain = prop("philly/train", lib, 2000, 360, 1, 1, false);
    if (distractions) screen.add(screen.phillyTrain);
    screen.trainSound = std::make_shared<FlxSound>();
    screen.trainSound->loadEmbedded(Paths::sound("train_passes", lib));
    // Joining the framework's sound list lets the sound be updated and paused along with the
    // others, which its playback time, read by updateTrainPos, depends on.
    FlxG::sound.list.add(screen.trainSound);
    screen.add(prop("philly/street", lib, -40, wall->y, 1, 1, false));
}

// Places the layers at their unscaled size first, then scales them together from one width.
void StageProps::buildSchool(bool distractions) {
    PlayState::curStage = "school";
    const std::optional<std::string> lib = "week6";
    auto sky = prop("weeb/weebSky", lib, 0, 0, 0.1, 0.1, false);
    screen.add(sky);
    auto school = prop("weeb/weebSchool", lib, -200, 0, 0.6, 0.9, false);
    screen.add(school);
    auto street = prop("weeb/weebStreet", lib, -200, 0, 0.95, 0.95, false);
    screen.add(street);
    auto front = prop("weeb/weebTreesBack", lib, -30, 130, 0.9, 0.9, false);
    screen.add(front);
    auto trees = std::make_shared<FlxSprite>(-580, -800);
    trees->setFrames(Paths::getPackerAtlas("weeb/weebTrees", lib));
    trees->animation.add("treeLoop", CoolUtil::numberArray(19), 12);
    trees->animation.play("treeLoop");
    trees->scrollFactor.set(0.85, 0.85);
    screen.add(trees);
    auto petals = std::make_shared<FlxSprite>(-200, -40);
    petals->setFrames(Paths::getSparrowAtlas("weeb/petals", lib));
    petals->animation.addByPrefix("leaves", "PETALS ALL", 24, true);
    petals->animation.play("leaves");
    petals->scrollFactor.set(0.85, 0.85);
    screen.add(petals);
    // Taken before the sky is resized, so it is six times the original picture. A sky 400 pixels
    // wide gives w = 2400, with trees 3360 and back trees 1920 wide. Reading the width after the
    // resize and hitbox update would multiply the scale twice.
    const int w = toInt32Safe(std::floor(sky->width * 6));
    sky->setGraphicSize(w);
    school->setGraphicSize(w);
    street->setGraphicSize(w);
    trees->setGraphicSize(toInt32Safe(w * 1.4));
    front->setGraphicSize(toInt32Safe(w * 0.8));
    petals->setGraphicSize(w);
    // Done after the scaling, so that each sprite's x and y mean the top left corner of the
    // enlarged picture.
    for (auto* s : {front.get(), sky.get(), school.get(), street.get(), trees.get(), petals.get()})
        s->updateHitbox();
    screen.bgGirls = std::make_shared<BackgroundGirls>(-100, 190);
    screen.bgGirls->scrollFactor.set(0.9, 0.9);
    // The scared look is tied to the song's folder, not to the stage: other songs on this stage
    // keep the normal one.
    if (screen.songFolder == "roses" && distractions) screen.bgGirls->getScared();
    // Uses the sprite's unscaled width, so the resize must come before updateHitbox changes it.
    screen.bgGirls->setGraphicSize(toInt32Safe(screen.bgGirls->width * PlayState::daPixelZoom));
    screen.bgGirls->updateHitbox();
    if (distractions) screen.add(screen.bgGirls);
}

void StageProps::buildSchoolEvil() {
    PlayState::curStage = "schoolEvil";
    auto bg = std::make_shared<FlxSprite>(400, 200);
    bg->setFrames(Paths::getSparrowAtlas("weeb/animatedEvilSchool", std::string("week6")));
    bg->animation.addByPrefix("idle", "background 2", 24);
    bg->animation.play("idle");
    bg->scrollFactor.set(0.8, 0.9);
    // The scale is set without updateHitbox, so the picture grows around its centre and 400, 200
    // remains the corner of the unscaled frame. Adding the hitbox update would shift the
    // background.
    bg->scale.set(6, 6);
    screen.add(bg);
}

// Uses no library of its own, so its pictures go through the usual lookup.
void StageProps::buildDefault() {
    PlayState::curStage = "stage";
    screen.defaultCamZoom = 0.9;
    auto back = prop("stageback", std::nullopt, -600, -200, 0.9, 0.9, true);
    back->active = false;
    screen.add(back);
    auto front = prop("stagefront", std::nullopt, -650, 600, 0.9, 0.9, true);
    sizeWidth(*front, 1.1);
    front->active = false;
    screen.add(front);
    // A scroll factor above 1 moves faster than the camera, which makes the curtains look nearer
    // than the stage.
    auto curtains = prop("stagecurtains", std::nullopt, -500, -300, 1.3, 1.3, true);
    sizeWidth(*curtains, 0.9);
    curtains->active = false;
    screen.add(curtains);
}

// Adds to the positions the characters already have, so it must run once per build, after the
// characters exist; a second call would shift them again. The stages "spooky", "philly" and
// "stage" have no branch and leave them in place. Since y grows downwards, a negative change lifts
// a character.
void StageProps::applyOffsets() {
    if (PlayState::curStage == "crypt") {
        PlayState::gf->y += 50;
        PlayState::dad->y += 50;
        PlayState::boyfriend->y += 50;
    } else if (PlayState::curStage == "limo") {
        PlayState::boyfriend->y -= 220;
        PlayState::boyfriend->x += 260;
        if (Settings::read(Setting::distractions) && screen.fastCar) {
            // Parks the car out of view before it joins the screen, so it does not show at its
            // building position.
            resetFastCar();
            screen.add(screen.fastCar);
        }
    } else if (PlayState::curStage == "mall") {
        PlayState::boyfriend->x += 200;
    } else if (PlayState::curStage == "mallEvil") {
        PlayState::boyfriend->x += 320;
        PlayState::dad->y -= 80;
    } else if (PlayState::curStage == "school" || PlayState::curStage == "schoolEvil") {
        PlayState::boyfriend->x += 200;
        PlayState::boyfriend->y += 220;
        PlayState::gf->x += 180;
        PlayState::gf->y += 300;
    }
}

// Reads the distractions setting on every beat, so a change during the song counts from the next
// one.
void StageProps::beatHit(int beat) {
    const bool distractions = Settings::read(Setting::distractions);
    if (PlayState::curStage == "crypt") {
        // The forced play restarts the flame even if the last run has not finished.
        for (auto* t :
             {screen.torch_1.get(), screen.torch_2.get(), screen.torch_3.get(), screen.torch_4.get()})
            if (t) t->animation.play("torchanim", true);
    } else if (PlayState::curStage == "limo") {
        if (distractions) {
            if (screen.grpLimoDancers)
                screen.grpLimoDancers->forEach(
                    [](const std::shared_ptr<BackgroundDancer>& d) { d->dance(); });
            // A one in ten chance per beat, and only while the car is parked: fastCarDrive clears
            // the flag and resetFastCar sets it again.
            if (FlxG::random.bool_(10) && screen.fastCarCanDrive) fastCarDrive();
        }
    } else if (PlayState::curStage == "mall") {
        if (distractions) {
            screen.upperBoppers->animation.play("bop", true);
            screen.bottomBoppers->animation.play("bop", true);
            screen.santa->animation.play("idle", true);
        }
    } else if (PlayState::curStage == "philly") {
        if (distractions) {
            // Counts the beats on which no train is moving; the count must pass 8 before another
            // may start.
            if (!screen.trainMoving) screen.trainCooldown += 1;
            if (beat % 4 == 0) {
                screen.phillyCityLights->forEach(
                    [](const std::shared_ptr<FlxSprite>& l) { l->visible = false; });
                // Both ends of the range are included, hence length - 1. With five windows the
                // index runs from 0 to 4, and the same one may come up twice in a row.
                screen.curLight = FlxG::random.int_(0, screen.phillyCityLights->length() - 1);
                if (auto l = (*screen.phillyCityLights)[screen.curLight]) l->visible = true;
            }
        }
        // Possible on beats 4, 12, 20 and so on, at 30 percent each time.
        if (beat % 8 == 4 && FlxG::random.bool_(30) && !screen.trainMoving && screen.trainCooldown > 8 &&
            distractions) {
            // Starting at or below zero spaces the trains out: from 0 it takes 9 counted beats to
            // get past 8, from -4 it takes 13.
            screen.trainCooldown = FlxG::random.int_(-4, 0);
            trainStart();
        }
    } else if (PlayState::curStage == "school") {
        if (distractions && screen.bgGirls) screen.bgGirls->dance();
    }

    // Stands outside the chain above because it depends on the flag. After a strike on beat 20
    // with an offset of 8, beat 29 is the first that can strike again.
    if (screen.isHalloween && FlxG::random.bool_(10) &&
        beat > screen.lightningStrikeBeat + screen.lightningOffset && distractions)
        lightningStrikeShit();
}

// Gathers frame times until a step is due.
void StageProps::update(double elapsed) {
    if (PlayState::curStage != "philly" || !screen.trainMoving || PlayStateChangeables::Optimize) return;
    screen.trainFrameTiming += elapsed;
    // A frame makes at most one step and the time beyond 1/24 second is dropped. At 60 frames a
    // second, the sum passes 41.7 ms on the third frame (50 ms), so the train steps on every third
    // frame.
    if (screen.trainFrameTiming >= 1.0 / 24.0) {
        updateTrainPos();
        screen.trainFrameTiming = 0;
    }
}

// Parks the car far to the left at a new random height and lets beatHit send it again. Called when
// the stage is set up and by the timer that ends each drive.
void StageProps::resetFastCar() {
    if (!Settings::read(Setting::distractions) || !screen.fastCar) return;
    screen.fastCar->x = -12600;
    screen.fastCar->y = FlxG::random.int_(140, 250);
    screen.fastCar->velocity().x = 0;
    screen.fastCarCanDrive = true;
}

void StageProps::fastCarDrive() {
    if (!Settings::read(Setting::distractions) || !screen.fastCar) return;
    FlxG::sound.play(Paths::soundRandom("carPass", 0, 1), 0.7);
    // Stands in for a frame time of zero, which would otherwise be divided by below.
    const double dt = FlxG::elapsed > 0 ? FlxG::elapsed : 1.0 / 60;
    // A random distance per frame turned into pixels per second, then tripled. At 60 frames a
    // second, 170 gives 170 * 60 * 3 = 30600, which covers the 12600 pixels up to x = 0 in under
    // half a second.
    screen.fastCar->velocity().x = (FlxG::random.int_(170, 220) / dt) * 3;
    // Blocks further drives until the timer below parks the car again, two seconds later.
    screen.fastCarCanDrive = false;
    screen.startOwnTimer(2, [](PlayState& s, FlxTimer&) { s.resetFastCar(); });
}

// Starts the sound and lets update run the steps; the train itself stays put until the sound has
// reached its cue in updateTrainPos.
void StageProps::trainStart() {
    if (!Settings::read(Setting::distractions)) return;
    screen.trainMoving = true;
    if (screen.trainSound && !screen.trainSound->playing()) screen.trainSound->play(true);
}

// One step of the train: wait for the sound, cross the view, loop back once per car, then run out
// to the left and reset.
void StageProps::updateTrainPos() {
    if (!Settings::read(Setting::distractions) || !screen.phillyTrain) return;
    // The sound's position in milliseconds is the cue, so the picture follows the audio and not a
    // timer. startedMoving then stays set until trainReset, so the train goes on even if the sound
    // ends first.
    if (screen.trainSound && screen.trainSound->time() >= 4700) {
        screen.startedMoving = true;
        PlayState::gf->playAnim("hairBlow");
    }
    if (screen.startedMoving) {
        screen.phillyTrain->x -= 400;
        // From 2000 the train is at -2400 after 11 steps and jumps back to -1150, which reads as
        // the next car passing. From there it takes three steps to get below -2000 again.
        if (screen.phillyTrain->x < -2000 && !screen.trainFinishing) {
            screen.phillyTrain->x = -1150;
            screen.trainCars -= 1;
            if (screen.trainCars <= 0) screen.trainFinishing = true;
        }
        // After the last jump to -1150 it is no longer put back: eight more steps bring it to
        // -4350, past the limit, and the run ends.
        if (screen.phillyTrain->x < -4000 && screen.trainFinishing) trainReset();
    }
}

// Restores what the next run starts from: the train beyond the right edge (1480 on a 1280 wide
// screen), eight cars, and the flags cleared. Clearing trainMoving also lets beatHit resume
// counting the cooldown.
void StageProps::trainReset() {
    if (!Settings::read(Setting::distractions)) return;
    PlayState::gf->playAnim("hairFall");
    if (screen.phillyTrain) screen.phillyTrain->x = FlxG::width + 200;
    screen.trainMoving = false;
    screen.trainCars = 8;
    screen.trainFinishing = false;
    screen.startedMoving = false;
}

// Plays thunder and the flash, scares both characters, and draws the gap to the next strike.
void StageProps::lightningStrikeShit() {
    FlxG::sound.play(Paths::soundRandom("thunder_", 1, 2));
    if (screen.halloweenBG) screen.halloweenBG->animation.play("lightning");
    // beatHit compares against this beat plus the offset, so both are renewed together on each
    // strike.
    screen.lightningStrikeBeat = screen.curBeat;
    screen.lightningOffset = FlxG::random.int_(8, 24);
    PlayState::boyfriend->playAnim("scared", true);
    PlayState::gf->playAnim("scared", true);
}
