/*
 * Passes typed setting reads and writes on to the save slot, using the setting's name as the key.
 * No value is held here, so a read sees the latest write.
 */
#include "Settings.h"

#include "flixel/FlxG.h"

bool Settings::has(const SettingKey& key) { return FlxG::save.has(key.name); }

bool Settings::read(const FlagSetting& key) { return FlxG::save.getBool(key.name); }

std::optional<double> Settings::read(const NumberSetting& key) { return FlxG::save.getNumber(key.name); }

std::optional<int64_t> Settings::readInt(const NumberSetting& key) {
    const json::Value& value = FlxG::save.get(key.name);
    // Tested first so that a missing or non-numeric value gives nothing instead of a number.
    if (!value.is_number()) return std::nullopt;
    return json::getInt(FlxG::save.data(), key.name);
}

const json::Value& Settings::stored(const SettingKey& key) { return FlxG::save.get(key.name); }

void Settings::write(const FlagSetting& key, bool value) { FlxG::save.set(key.name, value); }

void Settings::writeInt(const NumberSetting& key, int64_t value) { FlxG::save.set(key.name, value); }

void Settings::writeFloat(const NumberSetting& key, double value) { FlxG::save.set(key.name, value); }

void Settings::clear(const SettingKey& key) { FlxG::save.set(key.name, nullptr); }

void Settings::writeFirstStart(const SettingKey& key) { FlxG::save.set(key.name, firstStart(key)); }

json::Value Settings::firstStart(const SettingKey& key) {
    // The comparison yields a JSON boolean; a stored 1 would read as false through the flag
    // overload of read.
    if (key.kind == SettingKind::Bool) return key.firstStart != 0;
    return key.firstStart;
}
