#pragma once
// The filter panel: one row per filter key of a category (a translated label and a
// drop-down of "ALL" and the option texts the catalogue holds for the key). Apply hands
// the edited filter, the panel's own object, to the owner's callback; the panel filters
// nothing itself. Initialize may be called again at any time and replaces every row and
// button handler.

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/HWFilter.h"

#include "engine/ui/Selectable.h"

class HWFiltersController : public rig::MonoBehaviour {
public:
    using Submit = std::function<void(std::shared_ptr<Caseworks::Data::HWFilter>)>;

    rig::Ref<rig::GameObject> Filters;
    rig::Ref<rig::GameObject> FilterElementPrefab;
    rig::Ref<rig::GameObject> FilterPanel;
    rig::Ref<rig::Button> CloseButton;
    rig::Ref<rig::Button> ApplyButton;
    rig::Ref<rig::Button> Reset;
    std::shared_ptr<Caseworks::Data::HWFilter> activeFilters;

    // The category must have filter keys (owners hide their filter button otherwise); for
    // one without, the panel is left empty with an error line.
    void Initialize(const Caseworks::Data::HWCategory& category, Submit onSubmit);
    void Close();

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(Filters);
        map.Remap(FilterElementPrefab);
        map.Remap(FilterPanel);
        map.Remap(CloseButton);
        map.Remap(ApplyButton);
        map.Remap(Reset);
    }
    template <class V>
    void Fields(V& v) {
        v("Filters", Filters);
        v("FilterElementPrefab", FilterElementPrefab);
        v("FilterPanel", FilterPanel);
        v("CloseButton", CloseButton);
        v("ApplyButton", ApplyButton);
        v("Reset", Reset);
    }
};
