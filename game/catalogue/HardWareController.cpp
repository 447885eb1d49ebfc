/*
 * Turns the catalogue asset's text into a shared object and writes that object's values back out
 * as JSON, both by way of a plain HWPattern document.
 */
#include "game/catalogue/HardWareController.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace Caseworks::Data {

std::shared_ptr<HardWareController> HardWareController::Load(const std::string& path) {
    std::optional<std::string> text = rig::Resources::LoadText(path);
    if (!text) {
        rig::Debug::LogError("[HardWareDB] the catalogue asset \"" + path + "\" is missing");
        return nullptr;
    }
    auto asset = std::make_shared<HardWareController>();
    // Assigns only the HWCatalogueFields base, since FromJson returns an HWPattern, a sibling
    // class and not a HardWareController.
    static_cast<HWCatalogueFields&>(*asset) = HWPattern::FromJson(*text);
    return asset;
}

std::string HardWareController::GetJson() const {
    HWPattern document(version, bundleCode, changes, pcCaseList, motherBoardList, cpuList,
                       videoCardList, ramList, hddList, ssdList, powerSupplyList, coolerList,
                       thermalGreaseList, osList, osPList);
    return document.GetJson();
}

}  // namespace Caseworks::Data
