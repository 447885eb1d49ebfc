/*
 * Small room effects: a press flips a lamp's spot light, a coroutine alternates the colours of
 * light materials, and a label is moved each frame to its object's screen position. Each component
 * works alone and does nothing visible when its child, renderer, label or camera is absent.
 */
#include "game/room/RoomDecorations.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/RectTransform.h"

void LampToggle::OnMouseDown() {
    if (rig::Transform* spot = transform()->Find("Spot Light"))
        spot->gameObject()->SetActive(!spot->gameObject()->activeSelf());
}

void ChristmasLights::Start() {
    colors.clear();
    if (auto* r = GetComponent<rig::MeshRenderer>()) {
        const auto& m = r->sharedMaterials();
        // An invalid slot is stored as white rather than skipped, so colors keeps the same indexes
        // as materialsID.
        for (int slot : materialsID)
            colors.push_back(slot >= 0 && slot < int(m.size()) && m[size_t(slot)]
                                 ? m[size_t(slot)]->color()
                                 : rig::Color::white());
    }
    StartCoroutine(Blink());
}

void ChristmasLights::Apply() {
    auto* r = GetComponent<rig::MeshRenderer>();
    if (!r || colors.size() < 4 || materialsID.size() < 4) return;
    // Entries 0 and 2 of materialsID switch between colors 0 and 1, entries 1 and 3 between colors
    // 2 and 3.
    const bool even = i % 2 == 0;
    const rig::Color a = even ? colors[0] : colors[1];
    const rig::Color b = even ? colors[2] : colors[3];
    r->SetColor(materialsID[0], a);
    r->SetColor(materialsID[2], a);
    r->SetColor(materialsID[1], b);
    r->SetColor(materialsID[3], b);
}

rig::Routine ChristmasLights::Blink() {
    while (true) {
        Apply();
        ++i;
        co_await rig::Wait{0.5f};
    }
}

void FurnitureDetails::Update() {
    // The label follows the object on the screen (no per-frame log: it only made noise).
    rig::Text* label = nameLable.get();
    rig::Camera* cam = rig::Camera::main();
    if (!label || !cam) return;
    glm::vec3 s = cam->WorldToScreenPoint(transform()->position());
    if (auto* rt = label->rectTransform()) rt->SetAnchoredPosition({s.x, s.y});
}
