/*
 * Takes over the label's text at Start, blanks the label, and lets a coroutine write it back with
 * a growing visible part.
 */
#include "game/core/ui/TextAnimation.h"

#include "engine/GameObject.h"

void TextAnimation::Start() {
    textComponent = rig::Ref<rig::Text>(GetComponent<rig::Text>());
    if (rig::Text* t = textComponent.get()) {
        // Saved before the label is blanked, because Play reads the full text from this field.
        text = t->text();
        t->SetText("");
    }
    if (playOnStart) StartAnimation();
}

void TextAnimation::StartAnimation() {
    StartCoroutine(Play());
}

std::string TextAnimation::Step(const std::string& text, size_t i) {
    // Never split a UTF-8 character.
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return text.substr(0, i) + "<color=#0000>" + text.substr(i) + "</color>";
}

rig::Routine TextAnimation::Play() {
    co_await rig::Wait{startPause};
    // The bound is inclusive: the step at i == size shows the whole text.
    for (size_t i = 0; i <= text.size(); ++i) {
        // Continuation bytes are passed without a wait, so a two-byte letter takes one interval.
        if ((i < text.size()) && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (rig::Text* t = textComponent.get()) t->SetText(Step(text, i));
        co_await rig::Wait{charInterval};
    }
}
