#pragma once
// The catalogue document: the asset's three notes and its twelve lists of entries, one
// list per record type, each entry a label and a template record. Its JSON text is one
// object with the fifteen member names as keys; an entry is {"model": label, "obj":
// record}, the record written as its saved form (no type names: the list fixes the type).
// Only the records are read by the game; the labels and notes are for the editor.

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {

// One catalogue entry: the editor's label and the template. `obj` is null only in a
// damaged document (an entry without a record); the catalogue skips such entries.
template <class T>
struct HWEntryPattern {
    std::string model;
    std::shared_ptr<T> obj;

    template <class V>
    void Fields(V& v) {
        v("model", model);
        v("obj", obj);
    }
};

struct PCCasePattern : HWEntryPattern<PCCase> {};
struct MotherBoardPattern : HWEntryPattern<MotherBoard> {};
struct CPUPattern : HWEntryPattern<CPU> {};
struct VideoCardPattern : HWEntryPattern<VideoCard> {};
struct RAMPattern : HWEntryPattern<RAM> {};
struct HDDPattern : HWEntryPattern<HDD> {};
struct SSDPattern : HWEntryPattern<SSD> {};
struct PowerSupplyPattern : HWEntryPattern<PowerSupply> {};
struct CoolerPattern : HWEntryPattern<Cooler> {};
struct ThermalGreasePattern : HWEntryPattern<ThermalGrease> {};
struct OSPattern : HWEntryPattern<OS> {};
struct OSProgrammPattern : HWEntryPattern<OSProgram> {};

// The fifteen members of the catalogue document, in document order. Shared by the asset
// (HardWareController) and the plain document (HWPattern).
struct HWCatalogueFields;
// The document's lists of the part kinds, in the saved order of the kinds table (PartKinds.h,
// which this header brings in at its end).
template <class V>
void CatalogueListFields(V& v, HWCatalogueFields& fields);

struct HWCatalogueFields {
    std::string version;
    int bundleCode = 0;
    std::string changes;
    std::vector<PCCasePattern> pcCaseList;
    std::vector<MotherBoardPattern> motherBoardList;
    std::vector<CPUPattern> cpuList;
    std::vector<VideoCardPattern> videoCardList;
    std::vector<RAMPattern> ramList;
    std::vector<HDDPattern> hddList;
    std::vector<SSDPattern> ssdList;
    std::vector<PowerSupplyPattern> powerSupplyList;
    std::vector<CoolerPattern> coolerList;
    std::vector<ThermalGreasePattern> thermalGreaseList;
    std::vector<OSPattern> osList;
    std::vector<OSProgrammPattern> osPList;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("bundleCode", bundleCode);
        v("changes", changes);
        CatalogueListFields(v, *this);
        v("osList", osList);
        v("osPList", osPList);
    }

    // The names of the twelve lists, in catalogue order.
    static constexpr const char* ListNames[] = {
        "pcCaseList", "motherBoardList", "cpuList",    "videoCardList",     "ramList", "hddList",
        "ssdList",    "powerSupplyList", "coolerList", "thermalGreaseList", "osList",  "osPList"};
};

class HWPattern : public HWCatalogueFields {
public:
    HWPattern() = default;
    HWPattern(std::string version_, int bundleCode_, std::string changes_,
              std::vector<PCCasePattern> pcCaseList_,
              std::vector<MotherBoardPattern> motherBoardList_, std::vector<CPUPattern> cpuList_,
              std::vector<VideoCardPattern> videoCardList_, std::vector<RAMPattern> ramList_,
              std::vector<HDDPattern> hddList_, std::vector<SSDPattern> ssdList_,
              std::vector<PowerSupplyPattern> powerSupplyList_,
              std::vector<CoolerPattern> coolerList_,
              std::vector<ThermalGreasePattern> thermalGreaseList_, std::vector<OSPattern> osList_,
              std::vector<OSProgrammPattern> osPList_);

    // The document's JSON text (compact).
    std::string GetJson() const;

    // Reads a catalogue document. A member that cannot be read stays empty and is logged;
    // a list missing from the text is logged and stays empty. Text that is no JSON object
    // gives an empty document and one error line. Never throws.
    static HWPattern FromJson(const std::string& text);
};

}  // namespace Caseworks::Data

// The lists of the part kinds are saved through the kinds table.
#include "game/catalogue/PartKinds.h"  // IWYU pragma: export
