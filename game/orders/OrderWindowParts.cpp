/*
 * Null-tolerant helpers that order windows use on their parts. Each one looks up its object, child
 * or component first and does nothing, or returns null, when it is absent, so callers can pass
 * unset references without checking.
 */
#include "game/orders/OrderWindowParts.h"

#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PopupDialog.h"

namespace OrderWindowParts {

void Show(const rig::Ref<rig::GameObject>& go, bool on) {
    if (rig::GameObject* g = go.get()) g->SetActive(on);
}

void SetChildText(rig::GameObject* go, const char* path, const std::string& value) {
    if (rig::GameObject* c = CardParts::Child(go, path))
        if (auto* t = c->GetComponent<rig::Text>()) t->SetText(value);
}

rig::Button* ButtonOf(rig::GameObject* go) {
    return go ? go->GetComponent<rig::Button>() : nullptr;
}

void ClearChildren(rig::GameObject* go) {
    if (!go) return;
    // Destroys the child objects, not `go` itself, so the emptied container can be filled again.
    for (rig::Transform* child : go->transform()->Children())
        rig::Object::DestroyImmediate(child->gameObject());
}

void Relayout(rig::GameObject* content) {
    if (!content) return;
    // A container whose transform is not a RectTransform is left without a layout pass.
    if (auto* rt = dynamic_cast<rig::RectTransform*>(content->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void Popup(const char* key) {
    PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey(key));
}

}  // namespace OrderWindowParts
