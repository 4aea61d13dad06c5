#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/addons/ui/FlxUIWidget.h"
#include "flixel/text/FlxText.h"

// A box with a check mark and a label beside it. A click on the box or the label toggles `checked`,
// runs `callback`, then sends "click_check_box" (sender: this box, data: checked) to the screen.
// Writing `checked` from code does neither.
class FlxUICheckBox : public FlxUIWidget {
public:
    static constexpr const char* CLICK_EVENT = "click_check_box";

    // box, check: graphics for the box and the mark (null or empty: drawn ones). labelW: the label's field
    // width (0: as wide as its text).
    FlxUICheckBox(double x = 0, double y = 0, const char* box = nullptr, const char* check = nullptr,
                  const std::string& label = "", int labelW = 100, std::vector<ScriptValue> params = {},
                  std::function<void()> callback = {});

    bool checked = false;
    std::function<void()> callback;

    std::shared_ptr<FlxText> getLabel() const { return label; }
    const std::string& labelText() const { return label->text(); }

    void update(double elapsed) override;
    void draw() override;

private:
    std::shared_ptr<FlxSprite> boxSprite;
    std::shared_ptr<FlxSprite> mark;
    std::shared_ptr<FlxText> label;
};
