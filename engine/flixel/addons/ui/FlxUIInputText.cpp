/*
 * Edits a UTF-8 string through two byte offsets, the caret and the anchor, with the selection
 * lying between them. While the field has focus, update() takes its key strokes from
 * FlxUIInteraction, handleKey() and insert() change the string, and edited() copies it to the
 * visible text and runs the callback. The pointer is handled after the keys. draw() then works out
 * scrolling, caret bar and selection box from the offsets. Both offsets must stay on character
 * boundaries inside the string, so an edit has to leave them valid.
 */
#include "flixel/addons/ui/FlxUIInputText.h"

#include <algorithm>
#include <cmath>

#include "backend/Backend.h"
#include "backend/KeyCodes.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/addons/ui/FlxUIInteraction.h"
#include "render/TextRasterizer.h"

namespace {

namespace keys = backend::keys;

// UTF-8 continuation bytes have the bit form 10xxxxxx: 0xA9 passes, while the lead byte 0xC3 and
// plain ASCII do not.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// In "aé" (bytes 61 C3 A9), starting at 3 steps back over A9 and stops at 1, the start of the
// two-byte character.
size_t prevBoundary(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && continuation(static_cast<unsigned char>(s[i])))
        --i;
    return i;
}

// Returns the size again when already at the end, so a loop over boundaries needs its own stop.
size_t nextBoundary(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && continuation(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// Rounds down: offset 2 in "aé" falls inside the second character and becomes 1. Offsets past the
// end become the size.
size_t snapBoundary(const std::string& s, size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && continuation(static_cast<unsigned char>(s[i])))
        --i;
    return i;
}

// One line of printable text: control characters (line breaks, tabs, escapes) are dropped.
std::string printable(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Compared as unsigned, so bytes from 0x80 up pass and multi-byte characters stay whole
        // even where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) out.push_back(c);
    }
    return out;
}

bool clipboardAvailable() { return backend::installed(); }

} // namespace

// The minimum width of 4 keeps the inner width, fieldWidth - 4, from going negative.
FlxUIInputText::FlxUIInputText(double x, double y, double w, const std::string& text, int size)
    : FlxUIWidget(x, y), fieldWidth(std::max(4.0, w)) {
    field = std::make_shared<FlxText>(0, 0, 0, "", size);
    field->color = 0xFF000000;
    // The text is laid out now because the frame and the other parts take their height from it.
    field->regenerate();
    const double h = std::max(4.0, field->height);
    frame = std::make_shared<FlxUIRect>(0, 0, fieldWidth, h, 0xFF000000);
    back = std::make_shared<FlxUIRect>(1, 1, fieldWidth - 2, h - 2, 0xFFFFFFFF);
    selection = std::make_shared<FlxUIRect>(0, 2, 0, h - 4, 0xFF99C8FF);
    caretBar = std::make_shared<FlxUIRect>(0, 2, 1, h - 4, 0xFF000000);
    add(frame);
    add(back);
    // Added between the background and the text, so the highlight lies behind the letters.
    add(selection);
    add(field);
    add(caretBar);
    selection->visible = false;
    caretBar->visible = false;
    setText(text);
}

void FlxUIInputText::setText(const std::string& text) {
    content = printable(text);
    // The limit counts bytes but cuts at a character: with maxLength 2, "aé" becomes "a". Lowering
    // maxLength later does not shorten text already held.
    if (maxLength > 0 && content.size() > maxLength) content.resize(snapBoundary(content, maxLength));
    caret = anchor = content.size();
    field->setText(content);
}

bool FlxUIInputText::hasFocus() const { return ui().hasFocus(*this); }

void FlxUIInputText::setHasFocus(bool on) {
    if (on)
        ui().setFocus(this);
    else if (hasFocus())
        ui().setFocus(nullptr);
}

// Gaining and losing focus both drop the selection and end a drag. The caret keeps its place.
void FlxUIInputText::focusChanged(bool on) {
    anchor = caret;
    dragging = false;
    blink = 0;
    (void)on;
}

void FlxUIInputText::setCaretIndex(size_t index) {
    caret = anchor = snapBoundary(content, index);
    blink = 0;
}

std::string FlxUIInputText::selectedText() const {
    return content.substr(selectionStart(), selectionEnd() - selectionStart());
}

// Pixels from the start of the text to a byte offset, before scrolling. Callers subtract scrollX
// to get a place in the field.
double FlxUIInputText::offsetOf(size_t index) const {
    return index == 0 ? 0.0 : field->measure(content.substr(0, std::min(index, content.size())));
}

size_t FlxUIInputText::indexAt(double localX) const {
    // The boundary nearest the pointer.
    size_t best = 0;
    // Starts with the boundary at 0. If the boundaries lie at 0, 6 and 12 pixels, a pointer at 8
    // picks the second; at 9 the tie also keeps the second, because only a smaller distance
    // replaces the best.
    double bestDistance = std::abs(localX);
    for (size_t i = nextBoundary(content, 0); i <= content.size();) {
        const double d = std::abs(offsetOf(i) - localX);
        if (d < bestDistance) best = i, bestDistance = d;
        // Needed to end the loop, since nextBoundary() keeps returning the size at the end.
        if (i == content.size()) break;
        i = nextBoundary(content, i);
    }
    return best;
}

void FlxUIInputText::eraseSelection() {
    const size_t a = selectionStart(), b = selectionEnd();
    content.erase(a, b - a);
    caret = anchor = a;
}

void FlxUIInputText::insert(const std::string& raw) {
    std::string s = printable(raw);
    // Erased before the room is counted, so the selected bytes can be reused. With maxLength 5 and
    // "ell" selected in "hello", pasting "abcd" leaves "ho", has room for 3 bytes and gives
    // "habco".
    if (hasSelection()) eraseSelection();
    if (maxLength > 0) {
        // The comparison keeps the unsigned subtraction from wrapping when the text is already
        // longer than the limit.
        const size_t room = content.size() < maxLength ? maxLength - content.size() : 0;
        if (s.size() > room) s.resize(snapBoundary(s, room));
    }
    content.insert(caret, s);
    caret = anchor = caret + s.size();
}

// The visible text is updated before the callback runs. That callback may move the focus or
// destroy this field, so callers must check again before going on.
void FlxUIInputText::edited(const char* action) {
    field->setText(content);
    blink = 0;
    userChanged([&] {
        if (callback) callback(content, action);
    });
}

void FlxUIInputText::handleKey(int code) {
    const bool ctrl = FlxG::keys.pressed(keys::CONTROL);
    const bool shift = FlxG::keys.pressed(keys::SHIFT);
    // With Shift the anchor stays and the selection grows: in "abc" with the caret at 1, two moves
    // right leave the anchor at 1 and the caret at 3, selecting "bc".
    auto moveTo = [&](size_t to) {
        caret = to;
        if (!shift) anchor = caret;
        blink = 0;
    };
    // Backspace at the start and Delete at the end return without edited(), so the callback is not
    // told of an edit that changed nothing.
    switch (code) {
    case keys::BACKSPACE:
        if (hasSelection())
            eraseSelection();
        else if (caret > 0) {
            const size_t from = prevBoundary(content, caret);
            content.erase(from, caret - from);
            caret = anchor = from;
        } else
            return;
        edited(BACKSPACE_ACTION);
        return;
    case keys::DELETE:
        if (hasSelection())
            eraseSelection();
        else if (caret < content.size())
            content.erase(caret, nextBoundary(content, caret) - caret);
        else
            return;
        edited(DELETE_ACTION);
        return;
    case keys::ENTER:
        // Enter reports without changing the text; FlxUINumericStepper relies on this to accept a
        // typed number.
        edited(ENTER_ACTION);
        return;
    case keys::LEFT:
        // Without Shift, an arrow first collapses the selection to its edge on that side rather
        // than moving one character on from the caret.
        if (!shift && hasSelection())
            caret = anchor = selectionStart();
        else
            moveTo(prevBoundary(content, caret));
        return;
    case keys::RIGHT:
        if (!shift && hasSelection())
            caret = anchor = selectionEnd();
        else
            moveTo(nextBoundary(content, caret));
        return;
    case keys::HOME:
        moveTo(0);
        return;
    case keys::END:
        moveTo(content.size());
        return;
    default:
        break;
    }
    // Ordinary letter keys end here. Their text arrives as a separate stroke with key code -1 and
    // goes through insert().
    if (!ctrl) return;
    if (code == keys::A) {
        anchor = 0;
        caret = content.size();
    } else if (code == keys::C || code == keys::X) {
        if (!hasSelection()) return;
        if (clipboardAvailable()) backend::current().setClipboardText(selectedText());
        if (code == keys::X) {
            eraseSelection();
            edited(DELETE_ACTION);
        }
    } else if (code == keys::V) {
        const std::string pasted = clipboardAvailable() ? printable(backend::current().clipboardText()) : "";
        if (pasted.empty() && !hasSelection()) return;
        insert(pasted);
        edited(INPUT_ACTION);
    }
}

void FlxUIInputText::update(double elapsed) {
    if (destroyed) return;
    FlxUIWidget::update(elapsed);
    width = fieldWidth;
    height = frame->height;
    blink += elapsed;
    if (!hasFocus()) {
        dragging = false;
        return;
    }
    // The strokes are taken out as a list of their own, so a callback that changes the focus does
    // not disturb this loop. Focus and destruction are checked again for each stroke, and the rest
    // are dropped if the field has lost the keyboard.
    for (const auto& stroke : ui().takeStrokes(*this)) {
        if (destroyed || !hasFocus()) return;
        if (stroke.keyCode >= 0) {
            handleKey(stroke.keyCode);
        } else {
            // Typing into a full field, or text made only of control characters, can leave the
            // content as it was, and then nothing is reported.
            const std::string before = content;
            insert(stroke.text);
            if (content != before) edited(INPUT_ACTION);
        }
    }
    if (destroyed) return;

    // The pointer places the caret, and a drag selects.
    auto cams = getCameras();
    if (cams.empty() || !cams.front()) return;
    const FlxCamera& cam = *cams.front();
    double wx = 0, wy = 0;
    FlxG::mouse.worldPosition(cam, wx, wy);
    // Turns the pointer into pixels from the start of the text. With no camera scroll, a pointer
    // at 142, the field at 100 and scrollX 30, this is 142 - 100 - 2 + 30 = 70. The 2 matches the
    // text inset in placeParts().
    const double local = wx - cam.scroll.x - getScreenPosition(&cam).x - 2 + scrollX;
    if (FlxG::mouse.justPressed() && ui().isPressed(*this)) {
        caret = anchor = indexAt(local);
        dragging = true;
        blink = 0;
    } else if (dragging && FlxG::mouse.pressed()) {
        // Only the caret follows the drag; the anchor stays where the press began, even when the
        // pointer leaves the field.
        caret = indexAt(local);
    }
    if (!FlxG::mouse.pressed()) dragging = false;
}

void FlxUIInputText::placeParts() {
    setPosition(x, y);
    const double innerW = fieldWidth - 4;
    const double caretPx = offsetOf(caret);
    // Scrolls just far enough to show the caret. With an inner width of 146, a caret at 200 gives
    // scrollX 54; moving it to 40 gives scrollX 40.
    if (caretPx - scrollX > innerW) scrollX = caretPx - innerW;
    if (caretPx < scrollX) scrollX = caretPx;
    const double textW = offsetOf(content.size());
    // Takes up the gap after text gets shorter: with scrollX 54 and 180 pixels of text, only 126
    // would be filled, so scrollX falls to 34. Text that fits goes back to 0.
    if (textW - scrollX < innerW) scrollX = std::max(0.0, textW - innerW);

    frame->x = x, frame->y = y;
    back->x = x + 1, back->y = y + 1;
    // Taking off the gutter puts the text itself, not the edge of its graphic, at x + 2, where the
    // caret and selection are measured from.
    field->x = x + 2 - render::TEXT_GUTTER - scrollX;
    field->y = y;
    field->regenerate();
    // The rectangle is in the text's own coordinates, so it moves against the scrolling. On screen
    // it starts at x + 1 and covers the width of the background.
    field->clipRect = FlxRect(render::TEXT_GUTTER + scrollX - 1, 0, fieldWidth - 2, field->frameHeight);
    const bool focusedNow = hasFocus();
    caretBar->x = x + 2 + caretPx - scrollX;
    caretBar->y = y + 2;
    // Shown for the first half of each second. Edits and caret moves set blink to 0 so the caret
    // is visible at once.
    caretBar->visible = focusedNow && std::fmod(blink, 1.0) < 0.5;
    if (focusedNow && hasSelection()) {
        // Cut to the visible part: a selection from 20 to 300 with scrollX 50 and inner width 146
        // runs from 0 to 147.
        const double a = std::max(0.0, offsetOf(selectionStart()) - scrollX);
        const double b = std::min(innerW + 1, offsetOf(selectionEnd()) - scrollX);
        selection->x = x + 2 + a;
        selection->y = y + 2;
        selection->setRect(std::max(0.0, b - a), frame->height - 4);
        selection->visible = true;
    } else {
        selection->visible = false;
    }
}

void FlxUIInputText::draw() {
    if (destroyed) return;
    placeParts();
    FlxUIWidget::draw();
}
