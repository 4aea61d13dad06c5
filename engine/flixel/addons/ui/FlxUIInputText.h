#pragma once
#include <functional>
#include <memory>
#include <string>

#include "flixel/addons/ui/FlxUIWidget.h"
#include "flixel/text/FlxText.h"

// A one-line text field. A click gives it the keyboard (and places the caret); a click anywhere else takes
// it away. While it has the keyboard: typed text, Backspace, Delete, Left/Right (with Shift to select),
// Home/End, Ctrl+A, Ctrl+C / Ctrl+X / Ctrl+V through the system clipboard and Enter; held keys repeat as
// the system repeats them. Each user edit calls `callback(text, action)` with action "input",
// "backspace", "delete" or "enter". setText() from code calls nothing.
class FlxUIInputText : public FlxUIWidget {
public:
    static constexpr const char* INPUT_ACTION = "input";
    static constexpr const char* BACKSPACE_ACTION = "backspace";
    static constexpr const char* DELETE_ACTION = "delete";
    static constexpr const char* ENTER_ACTION = "enter";

    FlxUIInputText(double x = 0, double y = 0, double width = 150, const std::string& text = "",
                   int size = 8);

    std::function<void(const std::string& text, const std::string& action)> callback;
    // 0: no limit (bytes).
    size_t maxLength = 0;

    const std::string& text() const { return content; }
    // From code: no callback; the caret goes to the end.
    void setText(const std::string& text);

    bool hasFocus() const;
    void setHasFocus(bool on);

    // Caret and selection as byte offsets into text() (UTF-8 sequences are never split).
    size_t caretIndex() const { return caret; }
    void setCaretIndex(size_t index);
    size_t selectionStart() const { return std::min(anchor, caret); }
    size_t selectionEnd() const { return std::max(anchor, caret); }
    std::string selectedText() const;

    std::shared_ptr<FlxText> textField() const { return field; }
    bool takesFocus() const override { return true; }
    void focusChanged(bool hasFocus) override;
    const FlxObject& hitBox() const override { return *back; }

    void update(double elapsed) override;
    void draw() override;

private:
    std::string content;
    size_t caret = 0, anchor = 0;
    double fieldWidth;
    double scrollX = 0; // pixels of text scrolled off to the left
    double blink = 0;
    bool dragging = false;
    std::shared_ptr<FlxUIRect> frame, back, selection, caretBar;
    std::shared_ptr<FlxText> field;

    void handleKey(int keyCode);
    void insert(const std::string& s);
    void eraseSelection();
    bool hasSelection() const { return anchor != caret; }
    void edited(const char* action);
    size_t indexAt(double localX) const;
    double offsetOf(size_t index) const;
    void placeParts();
};
