/*
 * Fills the panel with one button per offered language and carries out the choice. Start creates
 * the items; a press runs Change, which stores the index, installs the language's table and calls
 * the hook, and then SetSellected, which refreshes the buttons. The same index serves as position
 * in the service's list, as stored preference and as child position under Content, so these orders
 * must agree.
 */
#include "game/core/localization/LanguageChanger.h"

#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/localization/OnlineLocalization.h"
#include "services/PlayerPrefs.h"

void LanguageButton::SetButtonStatus(bool value) {
    if (button) button->SetInteractable(!value);
    if (text) text->SetColor(value ? ActiveColor : DefaultColor);
}

void LanguageChanger::Start() {
    LanguagesService* service = LanguagesService::GetInstance();
    if (!service || !ItemPrefab || !Content) {
        rig::Debug::LogError("[LanguageChanger] The language list cannot be built", this);
        return;
    }
    // With nothing stored, entry 0 is marked; a stored -1 matches no index, so no item is marked.
    const int stored = rig::PlayerPrefs::GetInt(LanguagesService::kActiveLanguagePreference, 0);
    for (std::size_t i = 0; i < service->languages.size(); ++i) {
        const int index = static_cast<int>(i);
        rig::GameObject* item =
            rig::GameObject::Instantiate(ItemPrefab.get(), Content->transform());
        if (rig::Transform* label = item->transform()->Find("Text"))
            if (auto* text = label->gameObject()->GetComponent<rig::Text>())
                text->SetText(service->languages[i].nativeLanguageName);
        if (auto* button = item->GetComponent<rig::Button>()) {
            rig::Ref<LanguageChanger> self(this);
            button->onClick.AddListener([self, index] {
                if (!self) return;
                self->Change(index);
                // Tested again because Change runs label updates and the hook, which may destroy
                // this panel.
                if (self) self->SetSellected(index);
            });
        }
        if (index == stored) SetSellected(index);
    }
}

void LanguageChanger::SetSellected(int index) {
    if (!Content) return;
    rig::Transform* content = Content->transform();
    for (int i = 0; i < content->childCount(); ++i)
        if (auto* item = content->GetChild(i)->gameObject()->GetComponent<LanguageButton>())
            item->SetButtonStatus(i == index);
}

void LanguageChanger::Change(int NextIndex) {
    LanguagesService* service = LanguagesService::GetInstance();
    if (!service || service->languages.empty()) return;
    const int count = static_cast<int>(service->languages.size());
    const int index = NextIndex >= 0 && NextIndex < count ? NextIndex : 0;
    rig::PlayerPrefs::SetInt(LanguagesService::kActiveLanguagePreference, index);
    // A copy, so the entry stays valid whatever the label updates below do to the list.
    const LanguageToShort entry = service->languages[static_cast<std::size_t>(index)];
    const auto& tables = OnlineLocalization::LoadOrInit().languages;
    auto it = tables.find(entry.shortName);
    // A missing table becomes an empty one, with which labels keep their present text.
    LanguagesService::SetActiveLanguagePreset(
        LanguagePreset(it == tables.end() ? LanguagePreset::Dictionary{} : it->second));
    if (LanguagesService* now = LanguagesService::instance()) now->activeLanguage = entry.language;
    // Comes last so that the hook sees the new table and language.
    if (OnLanguageChange) OnLanguageChange();
}
