/*
 * Converts the catalogue document between its pattern lists and JSON text. GetJson and FromJson
 * both work on the HWCatalogueFields part of the object, so they share one set of fields. FromJson
 * tries a direct read first and falls back to a parsed tree, which can tell a missing list from an
 * empty one; problems found there go to the log.
 */
#include "game/catalogue/HWPattern.h"

#include "engine/Log.h"
#include "engine/serial/Serial.h"

namespace Caseworks::Data {

HWPattern::HWPattern(std::string version_, int bundleCode_, std::string changes_,
                     std::vector<PCCasePattern> pcCaseList_,
                     std::vector<MotherBoardPattern> motherBoardList_,
                     std::vector<CPUPattern> cpuList_, std::vector<VideoCardPattern> videoCardList_,
                     std::vector<RAMPattern> ramList_, std::vector<HDDPattern> hddList_,
                     std::vector<SSDPattern> ssdList_,
                     std::vector<PowerSupplyPattern> powerSupplyList_,
                     std::vector<CoolerPattern> coolerList_,
                     std::vector<ThermalGreasePattern> thermalGreaseList_,
                     std::vector<OSPattern> osList_, std::vector<OSProgrammPattern> osPList_) {
    // The strings and lists arrive by value and are moved on, so a caller that passes temporaries
    // pays for no second copy.
    version = std::move(version_);
    bundleCode = bundleCode_;
    changes = std::move(changes_);
    pcCaseList = std::move(pcCaseList_);
    motherBoardList = std::move(motherBoardList_);
    cpuList = std::move(cpuList_);
    videoCardList = std::move(videoCardList_);
    ramList = std::move(ramList_);
    hddList = std::move(hddList_);
    ssdList = std::move(ssdList_);
    powerSupplyList = std::move(powerSupplyList_);
    coolerList = std::move(coolerList_);
    thermalGreaseList = std::move(thermalGreaseList_);
    osList = std::move(osList_);
    osPList = std::move(osPList_);
}

std::string HWPattern::GetJson() const {
    rig::serial::WriteOptions options;
    // Errors are only logged: the caller receives whatever text ToText returns, with no sign of
    // failure.
    options.onError = [](const rig::serial::Error& e) {
        rig::Debug::LogError("[JSON SERIALIZING ERROR]" + e.message);
    };
    return rig::serial::ToText(static_cast<const HWCatalogueFields&>(*this), options);
}

HWPattern HWPattern::FromJson(const std::string& text) {
    HWPattern document;
    // A sound document is read without a tree. The rest is read again below, which words what
    // is wrong with it; so is one with an empty list, which may be a list it lacks.
    auto& fields = static_cast<HWCatalogueFields&>(document);
    if (rig::serial::TryFromText(text, fields)) {
        bool whole = true;
        // The generic parameter lets one callback test lists of different pattern types.
        auto emptyList = [&whole](const char*, const auto& list) {
            if (list.empty()) whole = false;
        };
        CatalogueListFields(emptyList, fields);
        // The two OS lists are tested separately from the visitor. One empty list is enough to
        // send a readable document through the second read.
        if (whole && !document.osList.empty() && !document.osPList.empty()) return document;
    }
    rig::serial::ReadOptions options;
    // The catalogue text is long: the lines name the member, not the whole input.
    options.onError = [](const rig::serial::Error& e) {
        rig::Debug::LogError("[JSON DESERIALIZING ERROR]" + e.message);
    };
    std::string error;
    std::optional<rig::serial::Json> tree = rig::serial::ParseJson(text, &error);
    if (!tree) {
        rig::Debug::LogError("[JSON DESERIALIZING ERROR]the catalogue document is not JSON: " +
                             error);
        return document;
    }
    // Text such as [] or 5 is valid JSON but has no members, so this test comes before the lookups
    // by name.
    if (!tree->is_object()) {
        rig::Debug::LogError(
            "[JSON DESERIALIZING ERROR]the catalogue document is not a JSON object");
        return document;
    }
    for (const char* list : ListNames)
        if (!tree->contains(list))
            rig::Debug::LogWarning(std::string("[HardWareDB] the catalogue document has no ") +
                                   list + "; that list stays empty");
    // A missing list does not stop the read: the warning is logged and the other members are still
    // filled.
    rig::serial::FromJson(*tree, static_cast<HWCatalogueFields&>(document), options);
    return document;
}

}  // namespace Caseworks::Data
