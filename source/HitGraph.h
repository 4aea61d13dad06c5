#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Replay.h"
#include "openfl/display/Bitmap.h"
#include "openfl/display/Sprite.h"
#include "openfl/display/TextField.h"

// The timing graph of one play: a square per judged note by song time (x) and offset (y), coloured by
// judgement, over bands at the timing windows; optionally the recorded key presses.
class HitGraph : public openfl::Sprite {
public:
    struct Entry {
        double diff = 0; // ms
        std::string judge;
        double time = 0; // ms
    };

    static constexpr uint32_t AXIS_COLOR = 0xFFFFFF;
    static constexpr double AXIS_ALPHA = 0.5;

    // The scale and the band positions follow the replay's safe frames ("sf"); its key presses are drawn
    // when the "inputShow" setting is on.
    HitGraph(int x, int y, int width, int height, const Replay& replay);

    double minValue = 0;
    double maxValue = 0;
    bool showInput = false;
    uint32_t graphColor = 0;
    std::vector<Entry> history;
    // Snapshot of the graph as last drawn.
    std::shared_ptr<openfl::Bitmap> bitmap;
    std::shared_ptr<openfl::Shape> _axis;
    int _width = 0;
    int _height = 0;

    void addToHistory(double diff, const std::string& judge, double time);
    void update() { drawGraph(); }
    void drawAxes();
    void drawJudgementLine(double ms);
    void drawGraph();
    // Song time to x: time / the current music's length x the graph's current width; 0 without music.
    double fitX(double time) const;

    static std::shared_ptr<openfl::TextField> createTextField(double x = 0, double y = 0,
                                                              uint32_t color = 0xFFFFFFFF, int size = 12);

    // The colour of a judgement's point; white for a name it does not know.
    static uint32_t judgementColor(const std::string& judge);

private:
    // y of a timing value: minValue at the bottom edge, maxValue at the top.
    double heightOf(double value) const;
    void renewBitmap();

    double ts = 1;
    Analysis inputs;
};
