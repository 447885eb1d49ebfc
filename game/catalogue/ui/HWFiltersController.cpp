/*
 * Builds a panel of drop-downs that edit one shared filter object. Initialize looks up the
 * category's keys, replaces the rows and the filter, and gives the drop-downs listeners that write
 * a choice straight into activeFilters. Apply therefore has nothing to collect: it passes that
 * object to the owner's callback and then hides the panel.
 */
#include "game/catalogue/ui/HWFiltersController.h"

#include "engine/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/core/localization/LanguageTranslator.h"

using namespace Caseworks::Data;

void HWFiltersController::Initialize(const HWCategory& category, Submit onSubmit) {
    const HWFilter::KeyOptions* keys =
        HWFilter::hwFilters ? HWFilter::hwFilters->Find(category) : nullptr;
    if (rig::GameObject* panel = FilterPanel.get())
        for (rig::Transform* c : panel->transform()->ChildrenView())
            if (c->alive()) rig::Object::Destroy(c->gameObject());
    // Set before the test for keys, so that activeFilters is not null after Initialize, even for a
    // category that has none.
    activeFilters = std::make_shared<HWFilter>();
    if (!keys) {
        rig::Debug::LogError("The filter panel was opened for " + category.name +
                             ", which has no filters");
    } else {
        *activeFilters = HWFilter(category);
        for (const auto& [key, options] : *keys) {
            if (!FilterElementPrefab.get() || !FilterPanel.get()) break;
            rig::GameObject* row =
                rig::GameObject::Instantiate(FilterElementPrefab.get(), FilterPanel->transform());
            row->SetActive(true);
            rig::Transform* t = row->transform();
            if (t->childCount() < 2) {
                rig::Debug::LogError("A filter row needs a label and a drop-down", row);
                continue;
            }
            if (auto* label = t->GetChild(0)->gameObject()->GetComponent<rig::Text>())
                label->SetText(LanguageTranslator::TranslateByKey(key));
            auto* dropdown = t->GetChild(1)->gameObject()->GetComponent<rig::Dropdown>();
            if (!dropdown) continue;
            dropdown->options.clear();
            dropdown->options.push_back(
                {LanguageTranslator::TranslateOr("filtersAll", "ALL"), nullptr});
            for (const std::string& o : options) dropdown->options.push_back({o, nullptr});
            dropdown->onValueChanged.RemoveAllListeners();
            // Held weakly, so a row does not keep a replaced filter alive; once nobody holds that
            // filter, a late change in the row does nothing.
            std::weak_ptr<HWFilter> filter = activeFilters;
            std::string k = key;
            std::vector<std::string> texts = options;
            dropdown->onValueChanged.AddListener([filter, k, texts](int i) {
                auto f = filter.lock();
                if (!f) return;
                // Entry 0 is "ALL", so the option texts are shifted by one: with texts {"A", "B"},
                // choice 2 stores texts[1], "B". Choice 0 or an index past the end stores the
                // empty string.
                bool inRange = i >= 1 && static_cast<size_t>(i) <= texts.size();
                f->SetFilterValue(k, inRange ? texts[static_cast<size_t>(i) - 1] : "");
            });
            // Selecting "ALL" this way does not run the listener, so the next line writes the
            // matching value into the filter itself.
            dropdown->SetValueWithoutNotify(0);
            activeFilters->SetFilterValue(k, "");
            dropdown->RefreshShownValue();
        }
    }
    // The handlers hold a Ref and look the panel up at each click, so a click after the panel is
    // gone does nothing.
    auto self = rig::Ref<HWFiltersController>(this);
    if (rig::Button* b = ApplyButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, onSubmit] {
            HWFiltersController* panel = self.get();
            if (!panel) return;
            if (onSubmit) onSubmit(panel->activeFilters);
            panel->Close();
        });
    }
    if (rig::Button* b = CloseButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (HWFiltersController* panel = self.get()) panel->Close();
        });
    }
    if (rig::Button* b = Reset.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, category, onSubmit] {
            if (HWFiltersController* panel = self.get()) panel->Initialize(category, onSubmit);
        });
    }
}

// Only hides the Filters object. The rows and activeFilters stay, and an owner that took the
// filter from Apply still shares it.
void HWFiltersController::Close() {
    if (rig::GameObject* f = Filters.get()) f->SetActive(false);
}
