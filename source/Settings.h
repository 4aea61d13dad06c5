#pragma once
#include <concepts>
#include <cstdint>
#include <optional>

#include "Setting.h"
#include "core/Json.h"

// Typed reads and writes of the settings in the save slot. A key is missing when it was never written or
// holds null; the reads below say what each makes of a missing key or a value of another kind, and
// `has` tells a missing key apart. Writes keep the kind the caller names, and none flushes the slot.
class Settings {
public:
    static bool has(const SettingKey& key);

    // Only a stored true is true: missing, null or a value of another kind reads false.
    static bool read(const FlagSetting& key);
    // Any stored number, Int or Float; nothing when missing or not a number.
    static std::optional<double> read(const NumberSetting& key);
    // An Int as it is, a Float cut toward zero; nothing when missing or not a number.
    static std::optional<int64_t> readInt(const NumberSetting& key);
    // The stored value as it is (null when missing), for readers with a rule of their own.
    static const json::Value& stored(const SettingKey& key);

    static void write(const FlagSetting& key, bool value);
    // Stores an Int.
    static void writeInt(const NumberSetting& key, int64_t value);
    // Stores a Float, a whole one too (1.0 stays a Float).
    static void writeFloat(const NumberSetting& key, double value);
    // Leaves the key missing.
    static void clear(const SettingKey& key);
    // Stores the value a first start writes, of the kind it writes.
    static void writeFirstStart(const SettingKey& key);

    // Writing a number to a flag, or a fraction as an Int, is a mistake the compiler should catch.
    template <class T>
    requires(!std::same_as<T, bool>) static void write(const FlagSetting& key, T value) = delete;
    template <std::floating_point T>
    static void writeInt(const NumberSetting& key, T value) = delete;

    // The value a first start writes, of the kind it writes.
    static json::Value firstStart(const SettingKey& key);
};
