/*
 * Builds message boxes in code, without a prefab. The Show overloads choose a header and end in
 * ShowWithHeader, which adds a box under one shared layer and returns without waiting. The layer
 * is created on first use and found again through g_layer, so boxes stack as its children, and
 * OpenDialogs reads the open ones straight from there.
 */
#include "game/core/ui/PopupDialog.h"

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {

constexpr const char* kLayerName = "PopupDialogLayer";
rig::Ref<rig::GameObject> g_layer;

// The cast is unchecked: pass objects created with a RectTransform, as Child does.
rig::RectTransform* Rect(rig::GameObject* go) {
    return static_cast<rig::RectTransform*>(go->transform());
}

// The size is added to the span between the anchors. Where the anchors meet it is the plain size;
// where they stretch, a negative value is a margin.
rig::GameObject* Child(rig::GameObject* parent, const std::string& name, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 pos, glm::vec2 size) {
    rig::GameObject* go = rig::GameObject::Create<rig::RectTransform>(name, parent->transform());
    rig::RectTransform* rt = Rect(go);
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
}

rig::Text* Label(rig::GameObject* go, const std::string& text, int size) {
    auto* t = go->AddComponent<rig::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = rig::TextAnchor::MiddleCenter;
    // Lets a tap on the OK caption reach the button behind it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

const std::map<PopupType, std::string>& PopupDialog::popupHeaderTranslations() {
    static const std::map<PopupType, std::string> headers = {
        {PopupType::Error, "ERROR"}, {PopupType::Warning, "WARNING"}, {PopupType::Info, "INFO"}};
    return headers;
}

rig::GameObject* PopupDialog::Layer() {
    // The reference turns null if the layer was destroyed, and a new one is then built.
    if (rig::GameObject* l = g_layer.get()) return l;
    // A canvas of its own above every other, kept across scene loads like a system dialog.
    rig::GameObject* layer = rig::GameObject::Create<rig::RectTransform>(kLayerName);
    auto* canvas = layer->AddComponent<rig::Canvas>();
    canvas->sortingOrder = 32000;
    layer->AddComponent<rig::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    rig::Object::DontDestroyOnLoad(layer);
    g_layer = rig::Ref<rig::GameObject>(layer);
    return layer;
}

void PopupDialog::Show(PopupType popupType, const std::string& text) {
    const auto& headers = popupHeaderTranslations();
    auto it = headers.find(popupType);
    std::string header;
    // An unknown type is logged, but the box still opens with an empty header so the text is not
    // lost.
    if (it != headers.end())
        header = it->second;
    else
        rig::Debug::LogError("Popup of an unknown type " + std::to_string(int(popupType)));
    ShowWithHeader(header, text);
}

void PopupDialog::ShowWithHeader(const std::string& header, const std::string& text) {
    rig::GameObject* layer = Layer();
    // A full-screen shade takes every tap while the box is open.
    rig::GameObject* box = Child(layer, "PopupDialog", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    box->AddComponent<rig::Image>()->color = rig::Color(0, 0, 0, 0.6f);
    rig::GameObject* window = Child(box, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 500});
    window->AddComponent<rig::Image>()->color = rig::Color(0.16f, 0.18f, 0.22f, 1);
    Label(Child(window, "Header", {0, 1}, {1, 1}, {0, -50}, {-40, 80}), header, 44)->color =
        rig::Color::white();
    rig::Text* message =
        Label(Child(window, "Message", {0, 0}, {1, 1}, {0, 20}, {-80, -240}), text, 34);
    message->color = rig::Color::white();
    // Message text may contain angle brackets, which are shown as written instead of being read as
    // markup.
    message->richText = false;
    rig::GameObject* ok = Child(window, "OK", {0.5f, 0}, {0.5f, 0}, {0, 70}, {260, 90});
    ok->AddComponent<rig::Image>()->color = rig::Color(0.25f, 0.55f, 0.95f, 1);
    auto* button = ok->AddComponent<rig::Button>();
    Label(Child(ok, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "OK", 36)->color = rig::Color::white();
    // Holds the whole box, so OK removes shade and window together. The reference is checked
    // because the box may already be gone when the handler runs.
    button->onClick.AddListener([ref = rig::Ref<rig::GameObject>(box)] {
        if (rig::GameObject* b = ref.get()) rig::Object::Destroy(b);
    });
}

void PopupDialog::Show(const std::string& text) {
    Show(PopupType::Info, text);
}

std::vector<rig::GameObject*> PopupDialog::OpenDialogs() {
    std::vector<rig::GameObject*> out;
    rig::GameObject* layer = g_layer.get();
    // Asking for the open boxes does not create the layer.
    if (!layer) return out;
    for (rig::Transform* t : layer->transform()->Children()) out.push_back(t->gameObject());
    return out;
}
