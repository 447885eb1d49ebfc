/*
 * Looks up texts in the active table held by LanguagesService and writes them onto labels. The
 * static calls read or replace that shared table. The component stays in the service's translator
 * list from OnEnable to OnDisable, so that a table change reaches it. Its scene-load listener is
 * separate: added in Awake and removed in OnDestroy, it stays in place while the component is
 * disabled.
 */
#include "game/core/localization/LanguageTranslator.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/core/localization/LanguagesService.h"

std::string LanguageTranslator::TranslateByKey(const std::string& key) {
    // A lookup in the still empty table would log a warning and give the raw key.
    if (!LanguagesService::LanguageLoaded()) return kNotLoaded;
    return LanguagesService::ActiveLanguagePreset().GetValue(key);
}

std::string LanguageTranslator::TranslateOr(const std::string& key, const std::string& english) {
    if (!LanguagesService::LanguageLoaded()) return english;
    return LanguagesService::ActiveLanguagePreset().GetValue(key);
}

void LanguageTranslator::SetTable(const Table& table) {
    LanguagesService::SetLoadedTable(
        LanguagePreset(LanguagePreset::Dictionary(table.begin(), table.end())));
}

LanguageTranslator::Table LanguageTranslator::GetTable() {
    const auto& d = LanguagesService::ActiveLanguagePreset().languagePresetDictionary;
    return Table(d.begin(), d.end());
}

void LanguageTranslator::Translate() {
    if (!LanguagesService::LanguageLoaded() || !gameObject()) return;
    rig::Text* label = nullptr;
    switch (translationObjectType) {
        case TranslationObjectType::Text:
            label = gameObject()->GetComponent<rig::Text>();
            break;
        case TranslationObjectType::PlaceHolder:
            // The cast gives null for a placeholder that is absent or not a rig::Text, and the
            // label is then left alone.
            if (auto* field = gameObject()->GetComponent<rig::InputField>())
                label = dynamic_cast<rig::Text*>(field->placeholder.get());
            break;
        case TranslationObjectType::RichText:
            // The 3D scene has no text labels yet; nothing to set.
            return;
        default:
            return;
    }
    if (!label) return;
    const LanguagePreset& table = LanguagesService::ActiveLanguagePreset();
    // Checked first because GetValue would log a warning and put the key itself on the label.
    if (table.ContainsValue(key)) label->SetText(table.languagePresetDictionary.at(key));
}

void LanguageTranslator::Awake() {
    if (!listening_) {
        listening_ = true;
        rig::World::Current().sceneLoaded.Add(
            this, [this](rig::Scene, rig::LoadSceneMode) { Translate(); });
    }
    Translate();
}

void LanguageTranslator::OnEnable() {
    auto& list = LanguagesService::activeLanguageTranslators();
    // Entered once at most, so a table change translates this label once.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    Translate();
}

void LanguageTranslator::Start() {
    Translate();
}

void LanguageTranslator::Unregister() {
    auto& list = LanguagesService::activeLanguageTranslators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LanguageTranslator::OnDisable() {
    Unregister();
}

void LanguageTranslator::OnDestroy() {
    // Repeated here because a pointer left in the list would dangle; if OnDisable already removed
    // it, nothing is found and nothing changes.
    Unregister();
    if (listening_) {
        rig::World::Current().sceneLoaded.Remove(static_cast<const void*>(this));
        listening_ = false;
    }
}
