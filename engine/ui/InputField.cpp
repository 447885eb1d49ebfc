/*
 * Keeps the text of an input field, edits it from the keyboard while focused and mirrors it to a
 * label and a placeholder. Typing and code both change the text through Set, which refreshes the
 * display before raising onValueChanged. Focus starts with a click or ActivateInputField and ends
 * through DeactivateInputField, which raises onEndEdit, or silently when the component is
 * disabled.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/Input.h"

namespace rig {

// An equal value raises no event, so a handler that writes the same text back does not loop.
void InputField::Set(const std::string& value, bool notify) {
    if (value == text_) return;
    text_ = value;
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

// Text set from code is not checked against Accepts or characterLimit.
void InputField::SetText(const std::string& value) {
    Set(value, true);
}
void InputField::SetTextWithoutNotify(const std::string& value) {
    Set(value, false);
}

void InputField::Show() {
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            t->SetText(std::string(text_.size(), '*'));
        else
            t->SetText(text_);
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

// Fields can fill text_ without going through Set, so the label is brought up to date here.
void InputField::Start() {
    Show();
}

bool InputField::Accepts(ContentType type, const std::string& text, char ch) {
    // The <cctype> functions need a non-negative value, and bytes of UTF-8 characters may be
    // negative as char.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (type) {
        case ContentType::IntegerNumber:
            return std::isdigit(c) || (ch == '-' && text.empty());
        case ContentType::DecimalNumber:
            if (std::isdigit(c)) return true;
            if (ch == '-') return text.empty();
            // One separator in all: after "1.5" both '.' and ',' are refused.
            if (ch == '.' || ch == ',')
                return text.find('.') == std::string::npos && text.find(',') == std::string::npos;
            return false;
        case ContentType::Pin:
            return std::isdigit(c);
        case ContentType::Alphanumeric:
            return std::isalnum(c);
        case ContentType::Name:
            return std::isalpha(c) || ch == ' ' || ch == '\'' || ch == '-' || c >= 0x80;
        case ContentType::EmailAddress:
            return std::isalnum(c) ||
                   std::string("!#$%&'*+-/=?^_`{|}~.@").find(ch) != std::string::npos;
        default:
            return c >= 0x20 || ch == '\n' || ch == '\t' || c >= 0x80;
    }
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that deactivates the field again does not raise
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    focused_ = false;
}

void InputField::Update() {
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
        // Drop one UTF-8 character.
        size_t n = text_.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
        // For "aé" (bytes 61 C3 A9) n steps back from 2 to 1, leaving "a".
        Set(text_.substr(0, n), true);
    }
    std::string next = text_;
    for (char ch : Input::inputString()) {
        // Backspace was handled above by its key; its character must not count again.
        if (ch == '\b') continue;
        if (ch == '\n' || ch == '\r') {
            if (lineType == LineType::MultiLineNewline) {
                next += '\n';
                continue;
            }
            continue;
        }
        if (characterLimit > 0 && static_cast<int>(next.size()) >= characterLimit) break;
        // Checked against next, so of two '-' typed in one frame an integer field takes only the
        // first.
        if (Accepts(contentType, next, ch)) next += ch;
    }
    Set(next, true);
    // Runs after Set, so onSubmit includes characters typed in the same frame.
    if (Input::GetKeyDown(KeyCode::Return) && lineType != LineType::MultiLineNewline) {
        onSubmit.Invoke(text_);
        DeactivateInputField();
    }
}

}  // namespace rig
