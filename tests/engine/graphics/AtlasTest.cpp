/*
 * Checks how atlases are read from Sparrow XML, from sheet text and from a plain grid, and how
 * sprites pick animation frames out of them by prefix or number. An atlas is a list of frames in
 * file order, and an animation is a list of indices into it, so the tests turn indices back into
 * names to compare them. Later tests look at what sprites share: lookups and animation sets may be
 * common, while playheads and edits must stay with one sprite. Fixture paths are relative, so the
 * working directory must be the one that contains tests. Log checks record only around the calls
 * they are about.
 */
#include <gtest/gtest.h>

#include "core/Log.h"
#include "flixel/FlxSprite.h"
#include "flixel/graphics/frames/FlxAtlasFrames.h"

namespace {

const char* IMAGE = "tests/fixtures/graphics/atlas.png";
const char* XML = "tests/fixtures/graphics/atlas.xml";

// Maps the animation's indices through the atlas to frame names, in playing order. The animation
// must exist, because the result of the lookup is dereferenced at once; tests that may have no
// match ask exists first.
std::vector<std::string> names(FlxSprite& s, const std::string& anim) {
    std::vector<std::string> out;
    for (int f : s.animation.getByName(anim)->frames)
        out.push_back(s.frames->frames[static_cast<size_t>(f)].name);
    return out;
}

// An atlas of 8×8 frames with the given names, in file order.
std::shared_ptr<FlxAtlasFrames> named(const std::vector<std::string>& frameNames) {
    // The frames all cover the same rectangle of one plain graphic, as the tests that use them
    // look only at names, order and indices.
    auto atlas = std::make_shared<FlxAtlasFrames>(FlxGraphic::fromRectangle(8, 8, 0xFFFFFFFF));
    for (const auto& n : frameNames) {
        FlxFrame f;
        f.name = n;
        f.frame.set(0, 0, 8, 8);
        f.sourceSize.set(8, 8);
        atlas->frames.push_back(f);
    }
    return atlas;
}

} // namespace

TEST(Atlas, SparrowKeepsTheUntrimmedSizeAndPlacesTheRegion) {
    auto atlas = FlxAtlasFrames::fromSparrow(IMAGE, XML);
    ASSERT_EQ(atlas->numFrames(), 13);
    EXPECT_EQ(atlas->parent->width(), 64);
    const FlxFrame* idle = atlas->getByName("idle0000");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->sourceSize, FlxPoint(16, 28));
    EXPECT_EQ(idle->offset, FlxPoint(3, 4));
    // The three values belong together: a 10×20 region placed at (3, 4) leaves 3 pixels on either
    // side and 4 above and below, which makes up the untrimmed 16×28.
    EXPECT_EQ(idle->frame, FlxRect(0, 0, 10, 20));

    FlxSprite s;
    s.setFrames(atlas);
    EXPECT_EQ(s.frameWidth, 16);
    EXPECT_EQ(s.frameHeight, 28);
    EXPECT_EQ(s.width, 16);
    // The origin is the middle of the untrimmed 16×28, not of the 10×20 region, so trimming a
    // frame does not move the point a sprite turns about.
    EXPECT_EQ(s.origin, FlxPoint(8, 14));
}

TEST(Atlas, RotatedFramesAreUprightAndMapToTheStoredPixels) {
    auto atlas = FlxAtlasFrames::fromSparrow(IMAGE, XML);
    const FlxFrame* turn = atlas->getByName("turn0000");
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->rotated);
    EXPECT_EQ(turn->sourceSize, FlxPoint(12, 6));
    // Upright top-left is the stored bottom-left; upright top-right is the stored top-left.
    EXPECT_EQ(turn->texturePoint(0, 0), FlxPoint(40, 12));
    // The region is stored 6 wide and 12 high from (40, 0). An upright point (x, y) lands on (40 +
    // y, 12 - x), so (12, 0) gives (40, 0) and (12, 6) gives (46, 0).
    EXPECT_EQ(turn->texturePoint(12, 0), FlxPoint(40, 0));
    EXPECT_EQ(turn->texturePoint(12, 6), FlxPoint(46, 0));
    // Upright left half is yellow in the fixture, stored in the bottom half.
    auto bmp = atlas->parent->bitmap();
    FlxPoint leftHalf = turn->texturePoint(2, 3);
    // The point (2, 3) maps to (43, 10), which is an edge between pixels. Upright x from 2 to 3
    // runs from stored y 10 up to 9, so the pixel that covers it is in row 9, hence the minus one.
    EXPECT_EQ(bmp->getPixel32(static_cast<int>(leftHalf.x), static_cast<int>(leftHalf.y) - 1), 0xFFFFFF00u);
}

TEST(Atlas, BadOrMissingDescriptionsGiveThePlaceholderAndALogLine) {
    logging::startRecording();
    // Lines recorded earlier are dropped, so a match below can only come from the calls made here.
    logging::clearRecorded();
    for (const char* xml : {"tests/fixtures/graphics/broken.xml", "tests/fixtures/graphics/none.xml"}) {
        auto atlas = FlxAtlasFrames::fromSparrow(IMAGE, xml);
        ASSERT_EQ(atlas->numFrames(), 1) << xml;
        // The placeholder frame has a real size, so a sprite that takes this atlas does not end up
        // with zero width.
        EXPECT_GT(atlas->frames[0].sourceSize.x, 0) << xml;
    }
    // The opposite case: the description is good and the image is missing, so it is the graphic
    // that is replaced.
    auto missingImage = FlxAtlasFrames::fromSparrow("tests/fixtures/graphics/none.png", XML);
    EXPECT_TRUE(missingImage->parent->isPlaceholder);
    EXPECT_TRUE(logging::recordedContains("broken"));
    EXPECT_TRUE(logging::recordedContains("none.png"));
    logging::stopRecording();
}

TEST(Atlas, FramesWithUnusableValuesAreSkippedAndNamed) {
    logging::startRecording();
    logging::clearRecorded();
    auto atlas = FlxAtlasFrames::fromSparrow(IMAGE, "tests/fixtures/graphics/hostile.xml");
    ASSERT_EQ(atlas->numFrames(), 2);
    EXPECT_EQ(atlas->frames[0].name, "good0000");
    EXPECT_EQ(atlas->frames[1].name, "good0001");
    for (const char* bad : {"notANumber", "infinite", "negativeWidth", "pastTheEdge", "farAway", "hugeBox",
                            "negativeBox", "nanOffset"}) {
        // The quotes around the name tie the match to that whole name, so one entry cannot pass on
        // the log line of another whose name contains it.
        EXPECT_TRUE(logging::recordedContains(std::string("\"") + bad + "\" skipped")) << bad;
        EXPECT_EQ(atlas->getByName(bad), nullptr) << bad;
    }
    EXPECT_TRUE(logging::recordedContains("hostile.xml"));
    // What is left draws.
    FlxSprite s;
    s.setFrames(atlas);
    // Animations hold indices into the frame list, so skipped entries must leave no holes: the two
    // frames kept are found and counted as usual.
    s.animation.addByPrefix("good", "good");
    EXPECT_EQ(s.animation.getByName("good")->numFrames(), 2);

    // Without this, the checks of the sheet file could be met by lines left from the XML file.
    logging::clearRecorded();
    auto sheet = FlxAtlasFrames::fromSpriteSheetPacker(IMAGE, "tests/fixtures/graphics/hostile-sheet.txt");
    ASSERT_EQ(sheet->numFrames(), 2);
    EXPECT_EQ(sheet->frames[0].name, "ok");
    EXPECT_EQ(sheet->frames[1].name, "last");
    EXPECT_TRUE(logging::recordedContains("\"wide\" skipped"));
    EXPECT_TRUE(logging::recordedContains("\"left\" skipped"));
    logging::stopRecording();
}

TEST(Atlas, SpriteSheetPackerKeepsFileOrder) {
    auto atlas = FlxAtlasFrames::fromSpriteSheetPacker(IMAGE, "tests/fixtures/graphics/sheet.txt");
    ASSERT_EQ(atlas->numFrames(), 3);
    EXPECT_EQ(atlas->frames[0].name, "tree0");
    EXPECT_EQ(atlas->frames[2].frame, FlxRect(0, 48, 16, 16));
}

TEST(Atlas, GridFramesAreRowMajorFromZero) {
    FlxSprite s;
    // The picture is 64×64, so cells of 16×32 make 4 columns and 2 rows, 8 frames in all. Index 4
    // is therefore the first cell of the second row, at (0, 32).
    s.loadGraphic(IMAGE, true, 16, 32);
    ASSERT_EQ(s.numFrames(), 8);
    EXPECT_EQ(s.frames->frames[1].frame, FlxRect(16, 0, 16, 32));
    EXPECT_EQ(s.frames->frames[4].frame, FlxRect(0, 32, 16, 32));
    EXPECT_EQ(s.frameWidth, 16);
    EXPECT_EQ(s.origin, FlxPoint(8, 16));
}

TEST(Animation, PrefixOrderIsNumericAndADigitPrefixMatchesItsStem) {
    FlxSprite s;
    s.setFrames(FlxAtlasFrames::fromSparrow(IMAGE, XML));
    s.animation.addByPrefix("run", "run");
    // Ordering by text would put run10 before run2; the number after the prefix is compared as a
    // number.
    EXPECT_EQ(names(s, "run"), (std::vector<std::string>{"run2", "run9", "run10"}));
    s.animation.addByPrefix("bg", "bg0");
    EXPECT_EQ(names(s, "bg"), (std::vector<std::string>{"bg00000", "bg00001"}));

    logging::startRecording();
    logging::clearRecorded();
    s.animation.addByPrefix("none", "walk");
    // A prefix without a match makes no animation at all, rather than an empty one, and the log
    // names the prefix.
    EXPECT_FALSE(s.animation.exists("none"));
    EXPECT_TRUE(logging::recordedContains("walk"));
    logging::stopRecording();
}

TEST(Animation, PrefixLookupTable) {
    // One row gives the names in atlas order, the prefix asked for and the names in the order they
    // should play.
    struct Case {
        std::vector<std::string> file;
        std::string prefix;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"step10", "step9", "step1"}, "step", {"step1", "step9", "step10"}},
        // 02 and 2 are the same number: file order.
        {{"hit02", "hit2", "hit1"}, "hit", {"hit1", "hit02", "hit2"}},
        {{"bg00001", "bg00000", "bg10000"}, "bg0", {"bg00000", "bg00001"}},
        // Names that sort between the prefix and its matches do not end the run early.
        {{"UP0001", "UP MISS0000", "UP0000", "UP"}, "UP0", {"UP0000", "UP0001"}},
        // "UP MISS0000" counts by its trailing 0000, tying with "UP0000": file order.
        {{"UP0001", "UP MISS0000", "UP0000"}, "UP", {"UP MISS0000", "UP0000", "UP0001"}},
        // No number right after the prefix: the name's trailing digits.
        {{"run left 3", "run left 1"}, "run", {"run left 1", "run left 3"}},
        {{"a1", "b1"}, "c", {}},
    };
    for (const auto& c : cases) {
        FlxSprite s;
        // A new atlas per row keeps a lookup built for one list of names from answering for the
        // next.
        s.setFrames(named(c.file));
        s.animation.addByPrefix("anim", c.prefix);
        std::vector<std::string> got;
        // The last row matches nothing, so no animation exists and names must not be called; got
        // stays empty and equals the empty expectation.
        if (s.animation.exists("anim")) got = names(s, "anim");
        EXPECT_EQ(got, c.expected) << c.prefix;
    }
}

TEST(Animation, SpritesOnOneAtlasShareTheLookupButOwnTheirFrameLists) {
    auto atlas = named({"left2", "left1", "right1", "left3"});
    FlxSprite a, b;
    a.setFrames(atlas);
    b.setFrames(atlas);
    a.animation.addByPrefix("left", "left");
    // Index 2 is right1 in file order. If the list were shared with the atlas lookup, the next
    // addByPrefix on b would return this edited list.
    a.animation.getByName("left")->frames = {2}; // one sprite edits its list
    b.animation.addByPrefix("left", "left");
    EXPECT_EQ(names(b, "left"), (std::vector<std::string>{"left1", "left2", "left3"}));
    // Appended frames go to the end as a block and are not sorted in among those already there.
    b.animation.appendByPrefix("left", "right");
    EXPECT_EQ(names(b, "left"), (std::vector<std::string>{"left1", "left2", "left3", "right1"}));
    // Frames added later are found too.
    FlxFrame late;
    late.name = "left0";
    late.frame.set(0, 0, 8, 8);
    late.sourceSize.set(8, 8);
    // The prefix has been looked up on this atlas before, so an answer remembered from then would
    // miss the new frame. It sits at index 4 but plays first, because its number is 0.
    atlas->frames.push_back(late);
    b.animation.addByPrefix("left", "left");
    EXPECT_EQ(names(b, "left"), (std::vector<std::string>{"left0", "left1", "left2", "left3"}));
    // Sprite a did not ask again, so it keeps the indices it was given.
    EXPECT_EQ(names(a, "left"), (std::vector<std::string>{"right1"}));
}

TEST(Animation, SpritesThatBuildTheSameAnimationsNeverSeeEachOthersStateOrChanges) {
    auto atlas = named({"left1", "left2", "left3", "right1", "right2", "up1"});
    // The same calls in the same order on several sprites, which is the case where their
    // animations may be held in common. The tests below then change one sprite and look at the
    // others.
    auto build = [&](FlxSprite& s) {
        s.setFrames(atlas);
        s.animation.addByPrefix("left", "left", 10);
        s.animation.addByPrefix("right", "right", 10, false);
        s.animation.addByPrefix("up", "up", 10);
    };
    FlxSprite a, b, c;
    build(a);
    build(b);
    a.animation.play("left");
    // At 10 frames per second a step takes 0.1 s, so 0.15 s moves one frame on and leaves 0.05 s
    // towards the next.
    a.update(0.15);
    EXPECT_EQ(a.animation.curAnim->curFrame, 1);
    b.animation.play("left");
    EXPECT_EQ(b.animation.curAnim->curFrame, 0);
    // Even with equal animations the playing entry must be a separate object, or one sprite's
    // playhead would move the other's.
    EXPECT_NE(a.animation.curAnim, b.animation.curAnim);

    // Replacing, removing and editing on one sprite leave the other's as they were.
    a.animation.addByPrefix("right", "left", 5, true);
    a.animation.remove("up");
    // Index 5 is up1, the last name of the atlas. It is still valid after the up animation was
    // removed, because removal touches the animation and not the atlas frames.
    a.animation.getByName("left")->frames.push_back(5);
    EXPECT_EQ(a.animation.name(), "left"); // edited, not replaced: it goes on playing
    EXPECT_EQ(names(a, "right"), (std::vector<std::string>{"left1", "left2", "left3"}));
    EXPECT_FALSE(a.animation.exists("up"));
    EXPECT_EQ(names(a, "left"), (std::vector<std::string>{"left1", "left2", "left3", "up1"}));
    EXPECT_EQ(names(b, "right"), (std::vector<std::string>{"right1", "right2"}));
    EXPECT_FALSE(b.animation.getByName("right")->looped);
    EXPECT_TRUE(b.animation.exists("up"));
    EXPECT_EQ(names(b, "left"), (std::vector<std::string>{"left1", "left2", "left3"}));
    EXPECT_EQ(b.animation.getNameList(), (std::vector<std::string>{"left", "right", "up"}));
    EXPECT_EQ(a.animation.getNameList(), (std::vector<std::string>{"left", "right"}));

    // A third sprite built the same way gets the animations as first made, fresh.
    build(c);
    EXPECT_EQ(names(c, "left"), (std::vector<std::string>{"left1", "left2", "left3"}));
    // An animation that was never played counts as finished; a running playhead copied from
    // another sprite would show false here.
    EXPECT_TRUE(c.animation.getByName("left")->finished);
    EXPECT_EQ(c.animation.getByName("up")->frameRate, 10);

    // A clone copies the state; its edits stay its own.
    b.update(0.25);
    auto copy = b.clone();
    ASSERT_NE(copy->animation.curAnim, nullptr);
    EXPECT_EQ(copy->animation.curAnim->curFrame, 2);
    // From here the clone's edits must not reach b, although both began with the same lists and
    // playhead.
    copy->animation.getByName("left")->frames = {0};
    copy->animation.remove("right");
    EXPECT_EQ(names(b, "left"), (std::vector<std::string>{"left1", "left2", "left3"}));
    EXPECT_TRUE(b.animation.exists("right"));
    EXPECT_EQ(b.animation.curAnim->curFrame, 2);
}

TEST(Animation, SpritesWithManyAnimationsKeepThemApart) {
    // More animations than sprites share: each sprite keeps its own, and copies still part on a change.
    std::vector<std::string> frameNames;
    // The closing underscore keeps prefixes apart: without it f1 would also match f10 to f19, and
    // an animation would get more than its one frame.
    for (int i = 0; i < 100; ++i)
        frameNames.push_back("f" + std::to_string(i) + "_");
    auto atlas = named(frameNames);
    FlxSprite a, b;
    for (FlxSprite* s : {&a, &b}) {
        s->setFrames(atlas);
        for (int i = 0; i < 100; ++i)
            s->animation.addByPrefix("a" + std::to_string(i), "f" + std::to_string(i) + "_");
    }
    // The order sets up three different sprites: a changes a99 before it is cloned, so the copy
    // has that change too, while a98 is changed afterwards on the copy alone and b is never
    // touched.
    a.animation.addByPrefix("a99", "f1_");
    auto copy = a.clone();
    copy->animation.addByPrefix("a98", "f2_");
    for (int i = 0; i < 100; ++i) {
        const std::string n = "a" + std::to_string(i);
        ASSERT_TRUE(b.animation.exists(n)) << n;
        EXPECT_EQ(names(b, n), std::vector<std::string>{frameNames[static_cast<size_t>(i)]}) << n;
    }
    EXPECT_EQ(names(a, "a99"), std::vector<std::string>{"f1_"});
    EXPECT_EQ(names(a, "a98"), std::vector<std::string>{"f98_"});
    EXPECT_EQ(names(*copy, "a98"), std::vector<std::string>{"f2_"});
    EXPECT_EQ(names(*copy, "a99"), std::vector<std::string>{"f1_"});
}

TEST(Animation, IndicesPickNumberedFramesAndSkipOtherText) {
    FlxSprite s;
    s.setFrames(FlxAtlasFrames::fromSparrow(IMAGE, XML));
    // Frames follow the order of the indices, and an index without a frame is left out without
    // spoiling the rest.
    s.animation.addByIndices("beat", "Idle Beat", {4, 11, 7}, "", 24, false);
    // 7 does not exist; "Idle Beat Hair0004" is not a number after the prefix.
    EXPECT_EQ(names(s, "beat"), (std::vector<std::string>{"Idle Beat0004", "Idle Beat0011"}));
    EXPECT_FALSE(s.animation.getByName("beat")->looped);
}

TEST(Animation, PlayForcedAndNotFinishedAndHeld) {
    FlxSprite s;
    s.loadGraphic(IMAGE, true, 16, 16); // 16 frames
    s.animation.add("walk", {0, 1, 2}, 10, false);
    // A rate of 0 holds the starting frame for any length of time, which the end of this test
    // relies on.
    s.animation.add("hold", {5, 6}, 0);
    std::vector<std::string> finished;
    s.animation.finishCallback = [&](const std::string& n) { finished.push_back(n); };

    s.animation.play("walk");
    s.update(0.15);
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
    s.animation.play("walk"); // not forced, not finished: nothing
    EXPECT_EQ(s.animation.curAnim->curFrame, 1);
    s.animation.play("walk", true); // forced: restarts
    EXPECT_EQ(s.animation.curAnim->curFrame, 0);
    // Two steps reach the last frame at 0.2 s, but that frame is still owed its own 0.1 s, so the
    // animation is not finished yet.
    s.update(0.25);
    EXPECT_EQ(s.frameIndex(), 2);
    EXPECT_FALSE(s.animation.curAnim->finished);
    s.update(0.1); // the playhead would pass the last frame
    EXPECT_TRUE(s.animation.curAnim->finished);
    EXPECT_EQ(s.frameIndex(), 2);
    // One entry in the list means the callback came once, at the end, and not for the forced
    // restart.
    EXPECT_EQ(finished, std::vector<std::string>{"walk"});
    s.animation.play("walk"); // same but finished: starts again
    EXPECT_FALSE(s.animation.curAnim->finished);
    EXPECT_EQ(s.frameIndex(), 0);

    // Played in reverse, the animation starts on its last frame and steps down, so 0.1 s later it
    // shows 1.
    s.animation.play("walk", true, true);
    EXPECT_EQ(s.frameIndex(), 2);
    s.update(0.1);
    EXPECT_EQ(s.frameIndex(), 1);

    // The last argument is a position in the list {5, 6}, so position 1 shows atlas frame 6.
    s.animation.play("hold", false, false, 1);
    s.update(10);
    EXPECT_EQ(s.frameIndex(), 6);
    EXPECT_FALSE(s.animation.curAnim->finished);

    // An unknown name changes nothing even when forced; the animation that was playing stays
    // current.
    s.animation.play("missing", true);
    EXPECT_EQ(s.animation.name(), "hold");
}

TEST(Animation, PlayingTheSetsOwnEntryIsPlayingItByName) {
    // Two sprites on one set: one plays by name, the other by the entry found once; they end alike.
    auto atlas = named({"a1", "a2", "b1", "b2", "b3"});
    FlxSprite byName, byEntry;
    byName.setFrames(atlas);
    byName.animation.addByPrefix("a", "a", 10);
    byName.animation.addByPrefix("b", "b", 10, false);
    byEntry.setFrames(atlas);
    // Both sprites now refer to one set. The entries a and b found in it serve only to say what to
    // play; the state of playing belongs to the sprite.
    byEntry.animation.useSet(byName.animation.animationSet());
    const FlxAnimation* a = byEntry.animation.animationSet()->find("a");
    const FlxAnimation* b = byEntry.animation.animationSet()->find("b");
    ASSERT_TRUE(a && b);
    // Runs the same steps on both sprites and hands them a play function that hides the
    // difference, by name or by entry, so any difference in the results comes from the way of
    // playing.
    auto both = [&](auto step) {
        step(byName, [](FlxSprite& s, const char* n) { s.animation.play(n); });
        step(byEntry, [&](FlxSprite& s, const char* n) { s.animation.play(*(n[0] == 'a' ? a : b)); });
    };
    both([](FlxSprite& s, auto play) {
        play(s, "a");
        s.update(0.1);
        play(s, "a"); // not finished: nothing
        EXPECT_EQ(s.frameIndex(), 1);
        // Changes the rate of the sprite's own copy. Returning to a later must find this 5 again,
        // not the 10 held by the set.
        s.animation.curAnim->frameRate = 5;
        play(s, "b");
        // Three steps of 0.1 s go past the last index 2 of b, so it finishes and stays there, and
        // must still read so after a is played again.
        s.update(0.35);
        play(s, "a"); // the one held, started again
    });
    for (FlxSprite* s : {&byName, &byEntry}) {
        EXPECT_EQ(s->animation.name(), "a");
        EXPECT_EQ(s->frameIndex(), 0);
        EXPECT_DOUBLE_EQ(s->animation.curAnim->frameRate, 5);
        EXPECT_EQ(s->animation.getByName("b")->curFrame, 2);
        EXPECT_TRUE(s->animation.getByName("b")->finished);
    }
    EXPECT_NE(byName.animation.getByName("b"), byEntry.animation.getByName("b")) << "each its own copy";
    // Removing an animation parts this sprite from the common set, so the other one still has it.
    byEntry.animation.remove("b");
    EXPECT_FALSE(byEntry.animation.exists("b"));
    EXPECT_TRUE(byName.animation.exists("b"));
    EXPECT_EQ(byEntry.animation.name(), "a");
}

TEST(Animation, LoopedWrapsAndCurFrameIsSettable) {
    FlxSprite s;
    s.loadGraphic(IMAGE, true, 16, 16);
    s.animation.add("spin", {3, 4}, 10);
    s.animation.play("spin");
    s.update(0.1);
    s.update(0.1);
    // The first step shows frame 4 and the second wraps to the start of the list, which is frame
    // 3. A looped animation does not count as finished by wrapping.
    EXPECT_EQ(s.frameIndex(), 3);
    EXPECT_FALSE(s.animation.finished());
    // The argument is a position within the animation, not an atlas index: position 1 of {3, 4} is
    // frame 4.
    s.animation.setCurFrame(1);
    EXPECT_EQ(s.frameIndex(), 4);
}

TEST(Atlas, OneAtlasIsParsedOnceWhileSpritesUseIt) {
    auto first = FlxAtlasFrames::fromSparrow(IMAGE, XML);
    auto second = FlxAtlasFrames::fromSparrow(IMAGE, XML);
    EXPECT_EQ(first, second);
    // A weak pointer watches the atlas without owning it, so once both shared pointers are reset
    // it tells whether anything else still holds on.
    std::weak_ptr<FlxAtlasFrames> gone = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(gone.expired()) << "the image does not keep its atlases alive";
    EXPECT_EQ(FlxAtlasFrames::fromSparrow(IMAGE, XML)->numFrames(), 13);
}
