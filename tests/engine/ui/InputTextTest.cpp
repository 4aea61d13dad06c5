/*
 * Drives a one-line text field with injected mouse, text and key events and checks its text,
 * caret, focus and callbacks. The fixture shows a field holding "Test" and records each callback
 * in edits as text and action, so a test can compare a whole sequence. Keys have no effect on the
 * field until focus() has clicked it, so the typing tests begin with that.
 */
#include "backend/Backend.h"
#include "engine/ui/WidgetTestSupport.h"
#include "flixel/addons/ui/FlxUIInputText.h"

namespace {

using namespace uitest;
namespace keys = backend::keys;

struct InputText : WidgetTest {
    std::shared_ptr<FlxUIInputText> field;
    std::vector<std::pair<std::string, std::string>> edits;
    void SetUp() override {
        field = put(std::make_shared<FlxUIInputText>(10, 10, 150, "Test", 8));
        field->callback = [this](const std::string& text, const std::string& action) {
            edits.emplace_back(text, action);
        };
    }
    // The point lies inside the box at (10, 10). The click also places the caret, so tests that
    // need it behind the text press END next.
    void focus() { click(20, 15); }
};

TEST_F(InputText, AClickGivesItTheKeyboardAndAClickElsewhereTakesItAway) {
    EXPECT_FALSE(field->hasFocus());
    focus();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(ui().textFieldHasFocus());
    click(500, 500);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(ui().textFieldHasFocus());

    // One field at a time.
    auto other = put(std::make_shared<FlxUIInputText>(10, 100, 150, "", 8));
    focus();
    click(20, 105);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(InputText, EditsCallBackWithTheirKindAndKeysAlsoReachFlxGKeys) {
    focus();
    // From "Test", the typing gives Testabc, BACKSPACE takes the c, HOME and DELETE take the T,
    // and ENTER reports the text unchanged. END and HOME only move the caret and add nothing to
    // edits.
    key(keys::END);
    type("a");
    type("bc");
    key(keys::BACKSPACE);
    key(keys::HOME);
    key(keys::DELETE);
    key(keys::ENTER);
    EXPECT_EQ(field->text(), "estab");
    EXPECT_EQ(edits, (std::vector<std::pair<std::string, std::string>>{{"Testa", "input"},
                                                                       {"Testabc", "input"},
                                                                       {"Testab", "backspace"},
                                                                       {"estab", "delete"},
                                                                       {"estab", "enter"}}));

    // The editor's gate sees the keys too: it must ask the owner instead.
    auto& be = game->backend();
    // justPressed holds for the frame of the press, so it is checked before the key is released.
    be.injectNow(inputtest::keyDown(keys::C, game->nowMs()));
    game->step();
    EXPECT_TRUE(FlxG::keys.justPressed(keys::C));
    be.injectNow(inputtest::keyUp(keys::C, game->nowMs()));
    game->step();
}

TEST_F(InputText, SystemRepeatsOfAHeldKeyRepeatTheEdit) {
    focus();
    key(keys::END);
    // Three characters go, one callback for each.
    key(keys::BACKSPACE, 2); // one press and two repeats
    EXPECT_EQ(field->text(), "T");
    EXPECT_EQ(edits.size(), 3u);
}

TEST_F(InputText, TextSetFromCodeCallsNothingAndKeysGoNowhereWithoutFocus) {
    field->setText("Song\nName");
    EXPECT_EQ(field->text(), "SongName") << "one line: control characters are dropped";
    type("x");
    key(keys::BACKSPACE);
    EXPECT_EQ(field->text(), "SongName");
    EXPECT_TRUE(edits.empty());
}

TEST_F(InputText, ShiftSelectsTypingReplacesTheSelectionAndTheClipboardCopiesAndPastes) {
    focus();
    key(keys::END);
    auto& be = game->backend();
    // chord() would release the modifier after one key; here SHIFT has to stay down over two LEFT
    // presses to select "st".
    be.injectNow(inputtest::keyDown(keys::SHIFT, game->nowMs()));
    game->step();
    key(keys::LEFT);
    key(keys::LEFT);
    be.injectNow(inputtest::keyUp(keys::SHIFT, game->nowMs()));
    game->step();
    EXPECT_EQ(field->selectedText(), "st");

    chord(keys::CONTROL, keys::C);
    EXPECT_EQ(backend::current().clipboardText(), "st");
    type("ck");
    EXPECT_EQ(field->text(), "Teck");

    // The newline is dropped on pasting, and the paste is reported as "input", just like typing.
    backend::current().setClipboardText("ing\n");
    chord(keys::CONTROL, keys::V);
    EXPECT_EQ(field->text(), "Tecking");
    EXPECT_EQ(edits.back(), std::make_pair(std::string("Tecking"), std::string("input")));

    chord(keys::CONTROL, keys::A);
    chord(keys::CONTROL, keys::X);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(backend::current().clipboardText(), "Tecking");
}

TEST_F(InputText, TheCaretGoesWhereTheGlyphsAre) {
    field->setText("WWWWiiii");
    // Text starts 2 px into the box; a click just past the fourth W lands between W and i.
    const double afterW = field->textField()->measure("WWWW");
    // Without a real width both clicks would land at the start of the text and prove nothing about
    // the caret.
    ASSERT_GT(afterW, 8);
    click(10 + 2 + static_cast<int>(afterW) + 1, 15);
    EXPECT_EQ(field->caretIndex(), 4u);
    click(10 + 2, 15);
    EXPECT_EQ(field->caretIndex(), 0u);
}

TEST_F(InputText, AHiddenFieldLosesTheKeyboard) {
    focus();
    field->visible = false;
    // No click takes the focus here, so the field has to lose it in the course of these frames.
    game->step();
    game->step();
    EXPECT_FALSE(ui().textFieldHasFocus());
}

TEST_F(InputText, UnicodeIsEditedWholeCharactersAtATime) {
    field->setText("");
    focus();
    // Each é is two bytes in UTF-8. BACKSPACE must take both, and two LEFT presses must pass the t
    // and the whole first é, so that DELETE leaves just "t".
    type("\xC3\xA9t\xC3\xA9"); // "été"
    key(keys::BACKSPACE);
    EXPECT_EQ(field->text(), "\xC3\xA9t");
    key(keys::LEFT);
    key(keys::LEFT);
    key(keys::DELETE);
    EXPECT_EQ(field->text(), "t");
}

} // namespace
