/*
 * Checks typed access to the save slot: which key and value types compile, what a read yields for
 * each stored JSON kind, and which number kind a write leaves in the save. The type rules are
 * settled at compile time, the rest at run time on the slot that the fixture binds to an empty
 * temporary folder. The tests put raw values into the save and read them through Settings, or
 * write through Settings and look at the raw save, so neither side is checked only against itself.
 */
#include "Settings.h"

#include <set>
#include <string>

#include "BrylEngineData.h"
#include "SettingsSlot.h"

namespace {

using json::Value;

// A key outside the table, a number written to a flag or a fraction written as an Int does not compile.
template <class Key>
concept ReadableAsFlag = requires(Key key) {
    { Settings::read(key) } -> std::same_as<bool>;
};
template <class Key, class V>
concept WritableAsFlag = requires(Key key, V v) {
    Settings::write(key, v);
};
template <class Key, class V>
concept WritableAsInt = requires(Key key, V v) {
    Settings::writeInt(key, v);
};

static_assert(ReadableAsFlag<FlagSetting>);
static_assert(!ReadableAsFlag<SettingKey>);
static_assert(!ReadableAsFlag<const char*>);
static_assert(!ReadableAsFlag<NumberSetting>);
static_assert(WritableAsFlag<FlagSetting, bool>);
// An int converts to bool implicitly, so this holds only while write turns down a value that isn't
// a bool itself; a plain bool parameter would let it compile.
static_assert(!WritableAsFlag<FlagSetting, int>);
static_assert(!WritableAsFlag<NumberSetting, bool>);
static_assert(WritableAsInt<NumberSetting, int>);
static_assert(!WritableAsInt<NumberSetting, double>);
static_assert(!WritableAsInt<FlagSetting, int>);

using SettingsTest = SettingsSlot;

TEST_F(SettingsTest, EveryKeyOfTheTableIsNamedOnce) {
    std::set<std::string> names;
    for (const SettingKey& key : Setting::all)
        EXPECT_TRUE(names.insert(std::string(key.name)).second) << key.name;
}

TEST_F(SettingsTest, ReadsTellAMissingKeyFromAStoredOne) {
    struct Case {
        Value stored;
        bool flag;
        std::optional<double> number;
        std::optional<int64_t> integer;
    };
    const Case cases[] = {
        {nullptr, false, std::nullopt, std::nullopt},
        {true, true, std::nullopt, std::nullopt},
        {false, false, std::nullopt, std::nullopt},
        {1, false, 1.0, 1},
        {0, false, 0.0, 0},
        {5.9, false, 5.9, 5},
        {-5.9, false, -5.9, -5},
        {"10", false, std::nullopt, std::nullopt},
        {1e300, false, 1e300, INT64_MAX},
    };
    // Int reads cut toward zero, so -5.9 gives -5 and not -6, and 1e300 stops at INT64_MAX because
    // a plain cast out of range is undefined. The number 1 is no true flag, and the text "10" is
    // not parsed.
    for (const Case& c : cases) {
        SCOPED_TRACE(json::writeExact(c.stored));
        save().set("downscroll", c.stored);
        save().set("frames", c.stored);
        // A stored null counts as missing, while a stored false or 0 counts as present.
        EXPECT_EQ(Settings::has(Setting::downscroll), !c.stored.is_null());
        EXPECT_EQ(Settings::read(Setting::downscroll), c.flag);
        EXPECT_EQ(Settings::read(Setting::frames), c.number);
        EXPECT_EQ(Settings::readInt(Setting::frames), c.integer);
        EXPECT_TRUE(json::sameValue(Settings::stored(Setting::frames), c.stored));
    }
}

TEST_F(SettingsTest, WritesKeepTheKindTheWriterNamesThroughAReload) {
    Settings::writeInt(Setting::offset, 0);
    Settings::writeFloat(Setting::zoom, 1.0);
    Settings::writeFloat(Setting::fpsCap, 110);
    Settings::write(Setting::ghost, false);
    ASSERT_TRUE(save().flush());

    // A second save object on the same slot shows what flush stored, not what the first object
    // holds in memory.
    FlxSave reloaded;
    ASSERT_TRUE(reloaded.bind("grooba", "wrenfield88"));
    EXPECT_TRUE(reloaded.get("offset").is_number_integer());
    EXPECT_TRUE(reloaded.get("zoom").is_number_float());
    EXPECT_TRUE(json::sameValue(reloaded.get("fpsCap"), 110.0));
    EXPECT_TRUE(json::sameValue(reloaded.get("ghost"), false));
}

TEST_F(SettingsTest, ClearingLeavesTheKeyMissingForInitSaveToFill) {
    BrylEngineData::initSave();
    Settings::write(Setting::ghost, false);
    Settings::clear(Setting::ghost);
    Settings::clear(Setting::offset);
    EXPECT_FALSE(Settings::has(Setting::ghost));
    EXPECT_FALSE(Settings::read(Setting::offset).has_value());
    BrylEngineData::initSave();
    // The last value written was false, so true can only be the default filled in again.
    EXPECT_TRUE(json::sameValue(save().get("ghost"), true));
    EXPECT_TRUE(json::sameValue(save().get("offset"), 0));
}

} // namespace
