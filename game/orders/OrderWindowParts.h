#pragma once
// What the order and contract windows do to their parts: show or hide one, set a child's
// text, find a button, empty and lay out a list, and show an error popup. A missing part is
// left alone. Main thread only.

#include <string>

#include "engine/GameObject.h"

namespace rig {
class Button;
}

namespace OrderWindowParts {

void Show(const rig::Ref<rig::GameObject>& go, bool on);
void SetChildText(rig::GameObject* go, const char* path, const std::string& value);
rig::Button* ButtonOf(rig::GameObject* go);
// At once, so that the list's layout places only the new entries. No entry removed here is
// the control whose tap is running.
void ClearChildren(rig::GameObject* go);
// Lays a list out at once, so its new entries have their places before the next tap.
void Relayout(rig::GameObject* content);
// The error popup with the text of a translation key.
void Popup(const char* key);

}  // namespace OrderWindowParts
