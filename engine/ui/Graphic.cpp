/*
 * Works out how a UI element looks and where it can be hit: tinted colour, mask clipping, text
 * size and the styled runs of rich text. ParseRichText is the one tag parser here. Text::Runs
 * passes its runs on for drawing, and StripRichText joins them into plain characters for
 * PreferredSize, so the built-in estimate leaves out the same tags as the drawn text. The measure
 * function and the sprite folder are static settings shared by every label.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"

namespace rig {

// Null when the object has a plain Transform, so callers check before use.
RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

// Computed on each call and not written back, so a tint or a group fade leaves the graphic's own
// colour intact.
Color Graphic::drawColor() const {
    Color c = color * stateTint;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

// Starts at the parent, so a mask does not clip the graphic on its own object. An ancestor without
// a RectTransform is skipped even if it has a mask. An empty optional means no limit, which is not
// the same as an empty rectangle.
std::optional<Rect> Graphic::clipRect() const {
    std::optional<Rect> clip;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        GameObject* g = t->gameObject();
        auto* m = g->GetComponent<Mask>();
        auto* m2 = g->GetComponent<RectMask2D>();
        bool masks = (m && m->enabled()) || (m2 && m2->enabled());
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!masks || !rt) continue;
        Rect r = rt->worldRect();
        clip = clip ? clip->Intersect(r) : r;
    }
    return clip;
}

// Geometry only: raycastTarget is not consulted. A point inside the rectangle still misses when a
// mask above cuts that part off, as with a row scrolled out of its viewport.
bool Graphic::HitTest(glm::vec2 p) const {
    RectTransform* rt = rectTransform();
    if (!rt || !rt->worldRect().Contains(p)) return false;
    auto clip = clipRect();
    return !clip || clip->Contains(p);
}

void Image::SetFillAmount(float v) {
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = rectTransform()) {
        rt->SetAnchorMax(rt->anchorMin());
        rt->SetSizeDelta({float(sprite->width), float(sprite->height)});
    }
}

namespace {
// A function-local static is built on first use, so a measure can be installed even during static
// initialisation. While it is empty, PreferredSize falls back to its own estimate.
Text::Measure& MeasureHook() {
    static Text::Measure measure;
    return measure;
}
}  // namespace

namespace {
std::string& SpriteFolderSetting() {
    static std::string folder;
    return folder;
}
}  // namespace

void Text::SetSpriteFolder(std::string folder) {
    SpriteFolderSetting() = std::move(folder);
}

const std::string& Text::spriteFolder() {
    return SpriteFolderSetting();
}

// A name wins over an index. With the folder "icons", a run with index 3 and no name loads
// "icons/3".
const Sprite* Text::InlineSprite(const TextRun& run) {
    const std::string& folder = SpriteFolderSetting();
    if (!run.isSprite || folder.empty()) return nullptr;
    std::string name = !run.spriteName.empty() ? run.spriteName
                       : run.spriteIndex >= 0  ? std::to_string(run.spriteIndex)
                                               : std::string();
    // A name is one path segment: nothing that climbs out of the sprite set's folder.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name == "." || name == "..")
        return nullptr;
    return Resources::Load<Sprite>(folder + "/" + name);
}

void Text::SetMeasure(Measure measure) {
    MeasureHook() = std::move(measure);
}

glm::vec2 Text::PreferredSize(float maxWidth) const {
    // With wrapping off the installed measure gets 0, which means no width limit.
    if (auto& m = MeasureHook()) return m(*this, wrap ? maxWidth : 0);
    // Counts UTF-8 characters of the visible text, line by line.
    std::string visible = richText ? StripRichText(text_) : text_;
    float glyph = float(fontSize) * 0.5f;
    float lineHeight = float(fontSize) * lineSpacing * 1.2f;
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    // The test is <= so that an empty text still counts as one line, and a trailing newline adds
    // an empty last line.
    while (start <= visible.size()) {
        size_t end = visible.find('\n', start);
        if (end == std::string::npos) end = visible.size();
        int chars = 0;
        for (size_t i = start; i < end; ++i)
            if ((static_cast<unsigned char>(visible[i]) & 0xC0) != 0x80) ++chars;
        float w = float(chars) * glyph;
        if (wrap && maxWidth > 0 && w > maxWidth) {
            // Getting here needs w > maxWidth > 0, so glyph is above zero and the division is
            // valid. With font size 20, glyph is 10; 11 characters at maxWidth 45 give 4 per line,
            // (11 + 3) / 4 = 3 lines and a width of 40. Breaks are counted by character, not by
            // word. At least one character goes on a line, however narrow the limit.
            int perLine = std::max(1, int(maxWidth / glyph));
            lines += (chars + perLine - 1) / perLine;
            widest = std::max(widest, float(perLine) * glyph);
        } else {
            lines += 1;
            widest = std::max(widest, w);
        }
        start = end + 1;
    }
    return {widest, float(lines) * lineHeight};
}

// Runs start from the label's own color, without the state tint or group alpha that drawColor
// adds. fontStyle is not copied into them either.
std::vector<TextRun> Text::Runs() const {
    if (!richText) {
        TextRun r;
        r.text = text_;
        r.color = color;
        return {r};
    }
    return ParseRichText(text_, color);
}

namespace {

struct Style {
    Color color;
    bool bold = false, italic = false;
    float size = 0;
};

// key=value pairs of a tag body; values may be quoted.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& body) {
    // The tag name comes out as the first pair: sprite name="X" gives ("sprite", "") and then
    // ("name", "X"). Quotes let a value contain spaces. A missing closing quote makes the value
    // run to the end of the body.
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && body[i] == ' ') ++i;
        size_t k = i;
        while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
        std::string key = body.substr(k, i - k);
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                size_t v = i;
                while (i < body.size() && body[i] != q) ++i;
                value = body.substr(v, i - v);
                if (i < body.size()) ++i;
            } else {
                size_t v = i;
                while (i < body.size() && body[i] != ' ') ++i;
                value = body.substr(v, i - v);
            }
        }
        if (!key.empty()) out.emplace_back(key, value);
    }
    return out;
}

// The whole string must be a number: "12px" fails and leaves out untouched.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end) return false;
    out = int(v);
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (*end) return false;
    out = v;
    return true;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor) {
    std::vector<TextRun> runs;
    // The stack holds one style more than open holds names. The base style at the bottom is never
    // removed, so stack.back() is always valid.
    std::vector<Style> stack{{baseColor}};
    std::vector<std::string> open;  // names of the open tags, for closing
    // Appends to the last run when the style is the same, so text split by a rejected or dropped
    // tag ends up in one run again. A sprite run is never extended, because its text must stay
    // empty.
    auto add = [&](const std::string& s) {
        const Style& st = stack.back();
        if (!runs.empty() && !runs.back().isSprite && runs.back().color == st.color &&
            runs.back().bold == st.bold && runs.back().italic == st.italic &&
            runs.back().size == st.size) {
            runs.back().text += s;
            return;
        }
        TextRun r;
        r.text = s;
        r.color = st.color;
        r.bold = st.bold;
        r.italic = st.italic;
        r.size = st.size;
        runs.push_back(std::move(r));
    };
    // Closes the innermost tag of that name together with everything opened inside it. For
    // <b><i>x</b>, k is 0: open becomes empty and the stack shrinks to the base style, so the
    // italic ends too.
    auto close = [&](const std::string& name) -> bool {
        for (size_t k = open.size(); k-- > 0;)
            if (open[k] == name) {
                open.resize(k);
                stack.resize(k + 1);
                return true;
            }
        // A closing tag without its opening one is dropped, as long as it is a known tag.
        return name == "color" || name == "b" || name == "i" || name == "size";
    };
    // Handles one tag body; false when it is not a tag we understand.
    auto tag = [&](const std::string& body) -> bool {
        if (body.empty()) return false;
        if (body[0] == '/') return close(body.substr(1));
        auto attrs = Attributes(body);
        if (attrs.empty()) return false;
        const std::string& name = attrs[0].first;
        // A copy of the current style, so nested tags add to the outer ones. It is pushed only
        // once the tag has proved valid.
        Style st = stack.back();
        if (name == "b" && attrs.size() == 1 && attrs[0].second.empty()) {
            st.bold = true;
        } else if (name == "i" && attrs.size() == 1 && attrs[0].second.empty()) {
            st.italic = true;
        } else if (name == "size") {
            if (!ParseFloat(attrs[0].second, st.size)) return false;
        } else if (name == "color") {
            auto c = Color::Parse(attrs[0].second);
            if (!c) return false;
            st.color = *c;
        } else if (name == "sprite") {
            // A sprite stands alone: it goes straight into the runs and opens nothing, so a
            // </sprite> would be shown as text.
            TextRun r;
            r.isSprite = true;
            r.color = stack.back().color;
            if (!attrs[0].second.empty() && !ParseInt(attrs[0].second, r.spriteIndex))
                r.spriteIndex = -1;  // <sprite="asset" name="X">: the asset name is not used
            for (size_t k = 1; k < attrs.size(); ++k) {
                const auto& [key, value] = attrs[k];
                if (key == "name") {
                    r.spriteName = value;
                } else if (key == "index") {
                    if (!ParseInt(value, r.spriteIndex)) return false;
                } else if (key == "tint") {
                    r.tint = value == "1" || value == "true";
                } else if (key == "color") {
                    auto c = Color::Parse(value);
                    if (!c) return false;
                    r.color = *c;
                }
            }
            if (r.spriteName.empty() && r.spriteIndex < 0) return false;
            runs.push_back(std::move(r));
            return true;
        } else {
            return false;
        }
        stack.push_back(st);
        open.push_back(name);
        return true;
    };

    size_t i = 0;
    std::string pending;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t end = text.find('>', i + 1);
            if (end != std::string::npos) {
                std::string body = text.substr(i + 1, end - i - 1);
                // A second '<' before the '>' means that the first one is plain text. In "1 < 2
                // <b>x</b>" the first '<' is kept and <b> is still found later.
                if (body.find('<') == std::string::npos) {
                    // The text collected so far must be added before the tag changes the current
                    // style.
                    if (!pending.empty()) {
                        add(pending);
                        pending.clear();
                    }
                    size_t before = runs.size();
                    if (tag(body)) {
                        i = end + 1;
                        continue;
                    }
                    runs.resize(before);
                }
            }
        }
        // Ordinary characters land here, and so does the '<' of a rejected tag, whose remaining
        // characters then follow one by one.
        pending += text[i++];
    }
    if (!pending.empty()) add(pending);
    return runs;
}

// The base colour does not affect the result. Sprite runs have empty text and so add nothing.
std::string StripRichText(const std::string& text) {
    std::string out;
    for (auto& r : ParseRichText(text, Color::white())) out += r.text;
    return out;
}

}  // namespace rig
