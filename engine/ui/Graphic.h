#pragma once
// What the UI draws: images, raw images and text labels, plus the drop-shadow effect
// and masks. Each keeps its own colour; selectables add a state tint and canvas groups
// an alpha, combined in drawColor().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/serial/EnumNames.h"

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Texture.h"
#include "engine/ui/RectTransform.h"

namespace rig {

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    RectTransform* rectTransform() const;
    // The tint of a selectable's colour transition (white when none).
    Color stateTint = Color::white();
    // colour x state tint, with the canvas groups' alpha.
    Color drawColor() const;
    // The intersection of the masks above it, in screen pixels; none when unmasked.
    std::optional<Rect> clipRect() const;
    // Whether a point hits it: its rectangle, inside every mask above it.
    virtual bool HitTest(glm::vec2 screenPoint) const;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
RIG_ENUM_NAMES(ImageType, Simple, Sliced, Tiled, Filled)
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
RIG_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    // Null when none was set or its path does not exist (drawn as a labelled placeholder).
    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);
    void SetNativeSize();

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("sprite", sprite);
        v("imageType", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount_);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("preserveAspect", preserveAspect);
    }

private:
    float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
public:
    static constexpr const char* kTypeName = "RawImage";
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
    }
};

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
RIG_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
               MiddleRight, LowerLeft, LowerCenter, LowerRight)

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
RIG_ENUM_NAMES(FontStyle, Normal, Bold, Italic, BoldAndItalic)

// One piece of a parsed rich text: a run of characters in one style, or an inline sprite.
struct TextRun {
    std::string text;  // empty for a sprite
    Color color = Color::white();
    bool bold = false;
    bool italic = false;
    float size = 0;  // 0: the label's size
    bool isSprite = false;
    std::string spriteName;  // by name
    int spriteIndex = -1;    // by index
    bool tint = false;       // the sprite takes the colour
    bool operator==(const TextRun&) const = default;
};

// Parses the rich-text subset: <color=#RGB[A]|#RRGGBB[AA]|name>..</color>, <b>, <i>,
// <size=N>, and inline sprites <sprite name="X" tint=1 color="#FFFFFF"> or
// <sprite=0 tint=1>. A tag that is not understood is shown as it stands.
std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor);
// The visible characters of a rich text (tags removed, sprites dropped).
std::string StripRichText(const std::string& text);

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    int fontSize = 36;
    std::string font;  // a font name the renderer resolves; empty for the default
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;

    Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }
    const std::string& text() const { return text_; }
    virtual void SetText(std::string value) { text_ = std::move(value); }
    // The runs to draw (one plain run when rich text is off).
    std::vector<TextRun> Runs() const;

    // The size the text needs, wrapped at maxWidth when wrapping is on (maxWidth <= 0: no
    // limit), in canvas units. The window back end installs a measure that knows its
    // fonts; without one, glyphs count as half the font size wide and lines as
    // fontSize x lineSpacing x 1.2 high.
    glm::vec2 PreferredSize(float maxWidth = 0) const;
    using Measure = std::function<glm::vec2(const Text& text, float maxWidth)>;
    static void SetMeasure(Measure measure);

    // The sprite set of inline sprites: the resource folder their names (or indexes) are
    // looked up in, "<folder>/<name>". Empty: inline sprites are left out.
    static void SetSpriteFolder(std::string folder);
    static const std::string& spriteFolder();
    // The sprite an inline-sprite run names; null when it is not one or none is found.
    static const Sprite* InlineSprite(const TextRun& run);

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("text", text_);
        v("fontSize", fontSize);
        v("font", font);
        v("fontStyle", fontStyle);
        v("alignment", alignment);
        v("richText", richText);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
    }

private:
    std::string text_;
};

// A drop shadow drawn behind the graphic of the same object, offset in canvas units.
class Shadow : public Behaviour {
public:
    static constexpr const char* kTypeName = "Shadow";
    Color effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;

    template <class V>
    void Fields(V& v) {
        v("effectColor", effectColor);
        v("effectDistance", effectDistance);
        v("useGraphicAlpha", useGraphicAlpha);
    }
};

// Clips the children of its object to its rectangle (scroll views' viewports).
// Mask keeps its own image drawn only when showMaskGraphic is set.
class Mask : public Behaviour {
public:
    static constexpr const char* kTypeName = "Mask";
    bool showMaskGraphic = true;
    template <class V>
    void Fields(V& v) {
        v("showMaskGraphic", showMaskGraphic);
    }
};

class RectMask2D : public Behaviour {
public:
    template <class V>
    void Fields(V&) {}
};

}  // namespace rig
