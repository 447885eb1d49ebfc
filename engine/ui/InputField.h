#pragma once
// A one-line (or multi-line) text input. Setting the text from code raises
// onValueChanged when the text changes, as typing does; the text is kept verbatim.
// A click focuses the field; typed characters are checked against the content type;
// Return (on a single line) or a click elsewhere ends the edit and raises onEndEdit.

#include <string>
#include "engine/serial/EnumNames.h"

#include "engine/ui/Selectable.h"

namespace rig {

enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9
};
RIG_ENUM_NAMES(ContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric,
               Name, EmailAddress, Password, Pin, Custom)
enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
RIG_ENUM_NAMES(LineType, SingleLine, MultiLineSubmit, MultiLineNewline)

class InputField : public Selectable, public IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "InputField";
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // 0: none
    bool readOnly = false;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    UIEvent<std::string> onSubmit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Whether ch may be added at the end of text for the content type.
    static bool Accepts(ContentType type, const std::string& text, char ch);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("text", text_);
        v("textComponent", textComponent);
        v("placeholder", placeholder);
        v("contentType", contentType);
        v("lineType", lineType);
        v("characterLimit", characterLimit);
        v("readOnly", readOnly);
        v("onValueChanged", onValueChanged);
        v("onEndEdit", onEndEdit);
        v("onSubmit", onSubmit);
    }

private:
    void Set(const std::string& value, bool notify);
    void Show();
    std::string text_;
    bool focused_ = false;
};

}  // namespace rig
