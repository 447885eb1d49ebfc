/*
 * Feeds marked-up strings to ParseRichText and compares the runs it returns, each a stretch of
 * text or a sprite with the style in force there. Plain and SpriteRun build the expected runs and
 * leave the remaining fields at their defaults.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"

namespace rig {
namespace {

TextRun Plain(std::string text, Color c = Color::white()) {
    TextRun r;
    r.text = std::move(text);
    r.color = c;
    return r;
}

TextRun SpriteRun(std::string name, int index, bool tint, Color c = Color::white()) {
    TextRun r;
    r.isSprite = true;
    r.spriteName = std::move(name);
    r.spriteIndex = index;
    r.tint = tint;
    r.color = c;
    return r;
}

TEST(RichText, ParsesTheTagsTheGameUses) {
    const Color hidden(0, 0, 0, 0);
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Tags that are not understood stay as literal text without splitting the run, while a closing
    // colour tag is dropped even when nothing is open. An unclosed colour lasts to the end, and
    // empty stretches yield no run. Four-digit colours carry alpha too, so #0000 is fully
    // transparent. A sprite given by name has index -1, and one without a colour of its own takes
    // the enclosing colour.
    const std::vector<Case> cases = {
        {"plain", {Plain("plain")}},
        {"a<color=#0000>bc</color>", {Plain("a"), Plain("bc", hidden)}},
        {"<color=#0000></color>", {}},
        {"<color=green>ok</color> done", {Plain("ok", Color::green()), Plain(" done")}},
        {"<color=#FF000080>x", {Plain("x", Color(1, 0, 0, 128 / 255.0f))}},
        {"<sprite name=\"USD\" tint=1 color=\"#FFFFFF\">5",
         {SpriteRun("USD", -1, true), Plain("5")}},
        {"<sprite=0 tint=1>", {SpriteRun("", 0, true)}},
        {"<sprite name=\"FortuneWheel\" tint=0>", {SpriteRun("FortuneWheel", -1, false)}},
        {"<color=#00FF00><sprite name=X tint=1></color>",
         {SpriteRun("X", -1, true, Color::green())}},
        {"1 < 2 and <unknown> stays", {Plain("1 < 2 and <unknown> stays")}},
        {"<color=nothing>x</color>", {Plain("<color=nothing>x")}},
        {"stray</color>end", {Plain("strayend")}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, Color::white()), c.runs) << c.text;
}

TEST(RichText, StylesNestAndCloseInOrder) {
    auto runs = ParseRichText("<b>B<i>BI</i></b><size=20>S</size>", Color::white());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].bold && !runs[0].italic);
    EXPECT_TRUE(runs[1].bold && runs[1].italic);
    EXPECT_EQ(runs[2].size, 20.0f);
    EXPECT_FALSE(runs[2].bold);
    // Stripping removes the tags only, so text hidden by a transparent colour is kept.
    EXPECT_EQ(StripRichText("a<color=#0000>bc</color>"), "abc");
}

}  // namespace
}  // namespace rig
