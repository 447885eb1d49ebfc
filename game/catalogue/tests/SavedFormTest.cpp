// The saved form of every record type lists exactly its fields, in the order of the
// shipped catalogue document, nested records included.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/Resources.h"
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
namespace {

using Json = nlohmann::ordered_json;

// Writes the names a record's Fields lists, nested records as nested objects.
struct KeyWriter {
    Json& out;
    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (requires(KeyWriter & w) { value.Fields(w); }) {
            Json nested = Json::object();
            KeyWriter inner{nested};
            value.Fields(inner);
            out[name] = std::move(nested);
        } else {
            out[name] = nullptr;
        }
    }
};

template <class X>
Json Keys() {
    X record;
    Json out = Json::object();
    KeyWriter writer{out};
    record.Fields(writer);
    return out;
}

// The same keys in the same order, recursively into nested objects.
void ExpectSameKeys(const Json& saved, const Json& keys, const std::string& path) {
    ASSERT_TRUE(saved.is_object()) << path;
    std::vector<std::string> savedNames, keyNames;
    for (const auto& [k, v] : saved.items()) savedNames.push_back(k);
    for (const auto& [k, v] : keys.items()) keyNames.push_back(k);
    ASSERT_EQ(savedNames, keyNames) << path;
    for (const auto& [k, v] : keys.items())
        if (v.is_object()) ExpectSameKeys(saved.at(k), v, path + "." + k);
}

Json Document() {
    auto text = rig::Resources::LoadText("HardWareController");
    if (!text) return Json();
    return Json::parse(*text);
}

TEST(SavedFormTest, FieldsMatchTheCatalogueDocument) {
    Json doc = Document();
    ASSERT_TRUE(doc.is_object()) << "catalogue document not found under " << rig::Resources::Root();
    std::pair<const char*, Json> lists[] = {
        {"pcCaseList", Keys<PCCase>()}, {"motherBoardList", Keys<MotherBoard>()},
        {"cpuList", Keys<CPU>()},       {"videoCardList", Keys<VideoCard>()},
        {"ramList", Keys<RAM>()},       {"hddList", Keys<HDD>()},
        {"ssdList", Keys<SSD>()},       {"powerSupplyList", Keys<PowerSupply>()},
        {"coolerList", Keys<Cooler>()}, {"thermalGreaseList", Keys<ThermalGrease>()},
        {"osList", Keys<OS>()},         {"osPList", Keys<OSProgram>()},
    };
    for (const auto& [list, keys] : lists) {
        const Json& entries = doc.at(list);
        ASSERT_FALSE(entries.empty()) << list;
        for (size_t i = 0; i < entries.size(); ++i)
            ExpectSameKeys(entries[i].at("obj"), keys,
                           std::string(list) + "[" + std::to_string(i) + "]");
    }
}

}  // namespace
}  // namespace Caseworks::Data
