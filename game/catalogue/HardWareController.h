#pragma once
// HardWareController: the shipped catalogue asset. It ships as the JSON text of the
// catalogue document, "HardWareController" under the assets folder (built by
// tools/catalogue/make_catalogue.py from its tables). The database component asks it for
// its text (GetJson) and rebuilds the catalogue from that text.

#include <memory>
#include <string>

#include "game/catalogue/HWPattern.h"

namespace Caseworks::Data {

class HardWareController : public HWCatalogueFields {
public:
    // The asset's resource path (the loader tries ".json").
    static constexpr const char* AssetPath = "HardWareController";

    // The asset read from its resource; null, after an error line, when the resource is
    // missing. A damaged document loads what is sound (HWPattern::FromJson).
    static std::shared_ptr<HardWareController> Load(const std::string& path = AssetPath);

    // A new document holding this asset's fifteen values (the same records, not copies),
    // written as JSON text.
    std::string GetJson() const;
};

}  // namespace Caseworks::Data
