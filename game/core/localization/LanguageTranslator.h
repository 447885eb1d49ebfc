#pragma once
// Translation by key. The static lookup TranslateByKey is what the whole game calls: a key
// goes in, the text of the active language comes out ("LANGUAGE NOT LOADED" until the
// language service has set a table; the key itself, with a warning, when the table lacks
// it). As a component, a LanguageTranslator keeps the label on its object in the active
// language: it translates when created, when started, after every scene load and each
// time it is enabled, and again whenever the table changes while it is enabled.
// Main thread only.

#include <string>
#include <unordered_map>

#include "engine/Component.h"
#include "game/core/localization/GameLanguage.h"

class LanguageTranslator : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LanguageTranslator";
    using Table = std::unordered_map<std::string, std::string>;
    static constexpr const char* kNotLoaded = "LANGUAGE NOT LOADED";

    TranslationObjectType translationObjectType = TranslationObjectType::Text;
    std::string key;

    // The text of `key` in the active table.
    static std::string TranslateByKey(const std::string& key);
    // The same, or `english` (the key's English text) before a table is loaded: for labels
    // that code writes rather than a translator on the label.
    static std::string TranslateOr(const std::string& key, const std::string& english);

    // Sets the active table as the language service does (the language counts as loaded).
    static void SetTable(const Table& table);
    static Table GetTable();

    // Sets the label's text: the table's text for `key`, or the label's current text when
    // the table lacks it. Nothing happens before a table is loaded.
    void Translate();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("translationObjectType", translationObjectType);
        v("key", key);
    }

private:
    void Unregister();
    bool listening_ = false;
};
