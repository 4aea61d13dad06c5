#pragma once
// The settings table kept in the save slot, with its first-start defaults.
class BrylEngineData {
public:
    // Gives every missing setting its default, repairs an out-of-range frame cap, then hands the
    // settings to the parts that cache them (hit windows, player one's bindings, watermarks, frame cap).
    // Does not flush: the defaults reach storage with the next flush by any writer.
    static void initSave();
};
