#pragma once

class Alphabet;
class FlxText;

// Keeps the menus' texts inside the room their screen gives them, without changing what they say: a
// smaller size, a wrap, or a lift off the bottom edge.
class ScreenFit {
public:
    // Pixels kept free between a text and the screen edge or its neighbour.
    static constexpr double margin = 5;

    // Steps the text's size down from `size` until its widest line is no wider than `room`, but not
    // below `smallest`; if it is still too wide there, it wraps at `room`.
    static void toWidth(FlxText& text, int size, double room, int smallest);
    // `wanted`, or as much higher as keeps the text's last line on the screen (trailing empty lines
    // take no room).
    static double onScreenY(const FlxText& text, double wanted);

    // The width a menu list row may take so that it fits at every slot still on the screen.
    static double listRowRoom();
    // Shrinks a menu list row (both ways alike) until it is no wider than listRowRoom().
    static void listRow(Alphabet& row);
};
