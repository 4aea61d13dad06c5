#pragma once
#include <array>
#include <string_view>

// The kind of value a first start writes for a setting.
enum class SettingKind { Bool, Int };

// One setting kept in the save slot: its key and the value a first start writes. Readers and writers
// name settings through the constants of `Setting` below, so a key that is not a setting does not compile.
struct SettingKey {
    std::string_view name;
    SettingKind kind;
    int firstStart; // a Bool's as 0 or 1

    constexpr bool operator==(const SettingKey& other) const { return name == other.name; }
};

// An on/off setting.
struct FlagSetting : SettingKey {
    constexpr FlagSetting(std::string_view name, bool firstStart)
        : SettingKey{name, SettingKind::Bool, firstStart ? 1 : 0} {}
};

// A numeric setting; a first start writes an Int, later writers may store an Int or a Float.
struct NumberSetting : SettingKey {
    constexpr NumberSetting(std::string_view name, int firstStart)
        : SettingKey{name, SettingKind::Int, firstStart} {}
};

// The settings, with their first-start values.
namespace Setting {

inline constexpr NumberSetting weekUnlocked{"weekUnlocked", 7};
inline constexpr FlagSetting newInput{"newInput", true}; // nothing reads it
inline constexpr FlagSetting downscroll{"downscroll", false};
inline constexpr FlagSetting antialiasing{"antialiasing", true};
inline constexpr FlagSetting missSounds{"missSounds", true};
inline constexpr FlagSetting dfjk{"dfjk", false};
inline constexpr FlagSetting accuracyDisplay{"accuracyDisplay", true};
inline constexpr NumberSetting offset{"offset", 0}; // ms added to every note's time in play
inline constexpr FlagSetting songPosition{"songPosition", false};
inline constexpr FlagSetting fps{"fps", false};
// The rating pop-up's own place, and whether the player moved it there.
inline constexpr NumberSetting changedHitX{"changedHitX", -1};
inline constexpr NumberSetting changedHitY{"changedHitY", -1};
inline constexpr FlagSetting changedHit{"changedHit", false};
inline constexpr FlagSetting fpsRain{"fpsRain", false};
inline constexpr NumberSetting fpsCap{"fpsCap", 120};
inline constexpr NumberSetting scrollSpeed{"scrollSpeed", 1};
inline constexpr FlagSetting npsDisplay{"npsDisplay", false};
inline constexpr NumberSetting frames{"frames", 10}; // safe frames: the hit window in frames at 60 a second
inline constexpr NumberSetting accuracyMod{"accuracyMod", 1}; // 0 by judgement, anything else by timing
inline constexpr FlagSetting watermark{"watermark", true};
inline constexpr FlagSetting ghost{"ghost", true};
inline constexpr FlagSetting distractions{"distractions", true};
inline constexpr FlagSetting stepMania{"stepMania", false};
inline constexpr FlagSetting flashing{"flashing", true};
inline constexpr FlagSetting resetButton{"resetButton", false};
inline constexpr FlagSetting InstantRespawn{"InstantRespawn", false};
inline constexpr FlagSetting botplay{"botplay", false};
inline constexpr FlagSetting cpuStrums{"cpuStrums", false};
inline constexpr FlagSetting strumline{"strumline", false}; // the HUD customiser reads it as a number
inline constexpr NumberSetting customStrumLine{"customStrumLine", 0}; // nothing reads it
inline constexpr FlagSetting camzoom{"camzoom", true};
inline constexpr FlagSetting scoreScreen{"scoreScreen", true};
inline constexpr FlagSetting inputShow{"inputShow", false};
inline constexpr FlagSetting optimize{"optimize", false};
inline constexpr FlagSetting cacheImages{"cacheImages", false};
inline constexpr FlagSetting editorBG{"editorBG", false};
inline constexpr NumberSetting zoom{"zoom", 1};

// Every setting, in the order a first start writes them.
inline constexpr std::array<SettingKey, 37> all{
    weekUnlocked,
    newInput,
    downscroll,
    antialiasing,
    missSounds,
    dfjk,
    accuracyDisplay,
    offset,
    songPosition,
    fps,
    changedHitX,
    changedHitY,
    changedHit,
    fpsRain,
    fpsCap,
    scrollSpeed,
    npsDisplay,
    frames,
    accuracyMod,
    watermark,
    ghost,
    distractions,
    stepMania,
    flashing,
    resetButton,
    InstantRespawn,
    botplay,
    cpuStrums,
    strumline,
    customStrumLine,
    camzoom,
    scoreScreen,
    inputShow,
    optimize,
    cacheImages,
    editorBG,
    zoom,
};

} // namespace Setting
