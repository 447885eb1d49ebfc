// The saved form of every record type lists exactly its fields, in the order of the
// shipped catalogue document, nested records included.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/Resources.h"
#include "engine/serial/Serial.h"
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
    // Refers to an object owned by the caller, which must outlive the writer.
    Json& out;
    template <class T>
    void operator()(const char* name, T& value) {
        // A value counts as a nested record if it has a Fields method that accepts this writer. A
        // MemorySize therefore becomes an object with the keys size and unit, while numbers,
        // strings and lists fall to the other branch.
        if constexpr (requires(KeyWriter & w) { value.Fields(w); }) {
            Json nested = Json::object();
            KeyWriter inner{nested};
            value.Fields(inner);
            out[name] = std::move(nested);
        } else {
            // The null only holds the name's place. Values and their types are not compared
            // through this writer, just names, nesting and order.
            out[name] = nullptr;
        }
    }
};

// A default record is enough, because only the names that Fields lists are wanted. The ordered
// JSON type keeps them in the order in which Fields visits them.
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
    // Comparing the names as sequences catches a missing, an extra and a misplaced key alike. It
    // has to be an assertion, since saved.at(k) below throws for a key that is absent.
    ASSERT_EQ(savedNames, keyNames) << path;
    for (const auto& [k, v] : keys.items())
        if (v.is_object()) ExpectSameKeys(saved.at(k), v, path + "." + k);
}

// A missing document gives a null value, which callers must rule out with is_object before they
// look up a list. Text that is not valid JSON throws from parse.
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
        // An empty list would pass the loop below without checking a single entry.
        ASSERT_FALSE(entries.empty()) << list;
        for (size_t i = 0; i < entries.size(); ++i)
            ExpectSameKeys(entries[i].at("obj"), keys,
                           std::string(list) + "[" + std::to_string(i) + "]");
    }
}

// Every catalogue entry reads into its record and writes back to exactly the same JSON:
// the same keys in the same order, enumerations as integers, nothing computed added.
template <class X>
void ExpectRoundTrip(const Json& doc, const char* list) {
    // Each entry keeps its record under "obj". That part is read into a default record, written
    // again and compared, first as JSON values and then as text.
    const Json& entries = doc.at(list);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(std::string(list) + "[" + std::to_string(i) + "]");
        const Json& saved = entries[i].at("obj");
        X record;
        std::vector<std::string> errors;
        rig::serial::ReadOptions options;
        // Messages are collected so that a failure shows what the reader objected to. The result
        // and the list are both checked, so an error noted along the way fails the test even if
        // reading reports success.
        options.onError = [&](const rig::serial::Error& e) { errors.push_back(e.message); };
        EXPECT_TRUE(rig::serial::FromJson(saved, record, options));
        EXPECT_EQ(errors, std::vector<std::string>{});
        Json written = rig::serial::ToJson(record);
        EXPECT_EQ(written, saved);
        // The comparison of text is stricter than the one above: as JSON values 100 and 100.0 are
        // equal, but their written forms differ.
        EXPECT_EQ(rig::serial::ToText(record), saved.dump());
        // The copy is compared with the record it came from, so a field that Copy loses on any
        // catalogue entry shows up here.
        auto copy = record.Copy();
        EXPECT_TRUE(rig::serial::Equal(*copy, record));
    }
}

TEST(SavedFormTest, CatalogueEntriesRoundTripExactly) {
    Json doc = Document();
    ASSERT_TRUE(doc.is_object());
    ExpectRoundTrip<PCCase>(doc, "pcCaseList");
    ExpectRoundTrip<MotherBoard>(doc, "motherBoardList");
    ExpectRoundTrip<CPU>(doc, "cpuList");
    ExpectRoundTrip<VideoCard>(doc, "videoCardList");
    ExpectRoundTrip<RAM>(doc, "ramList");
    ExpectRoundTrip<HDD>(doc, "hddList");
    ExpectRoundTrip<SSD>(doc, "ssdList");
    ExpectRoundTrip<PowerSupply>(doc, "powerSupplyList");
    ExpectRoundTrip<Cooler>(doc, "coolerList");
    ExpectRoundTrip<ThermalGrease>(doc, "thermalGreaseList");
    ExpectRoundTrip<OS>(doc, "osList");
    ExpectRoundTrip<OSProgram>(doc, "osPList");
}

// Spells out one whole record, so a change of order, number format or enumeration value shows as a
// plain text difference. Floats must be written in their short form, 79.99 and 1.35, without the
// extra digits that widening to double brings. A whole float keeps its point, as in 100.0, while
// integers such as 3200 have none, and Rare, DDR4 and Gb each come out as 2.
TEST(SavedFormTest, WrittenFormOfOneRecordInOrder) {
    RAM module;
    module.prefabIndex = 2;
    module.iconIndex = 3;
    module.rarity = Rarity::Rare;
    module.rating = 4.5f;
    module.factoryPrice = 79.99f;
    module.hwHash = "Ab3De";
    module.minimumRequiredLevel = 7;
    module.manufacturer = "GODRAM";
    module.model = "V1";
    module.wear = 100;
    module.ramType = RAMType::DDR4;
    module.sizeOfRAM = MemorySize(16, MemoryUnit::Gb);
    module.frequencyOfRAM = 3200;
    module.FSB = 1600;
    module.voltage = 1.35f;
    module.timings = Timings(16, 18, 18, 0);
    EXPECT_EQ(rig::serial::ToText(module),
              R"({"prefabIndex":2,"iconIndex":3,"rarity":2,"rating":4.5,"factoryPrice":79.99,)"
              R"("hwHash":"Ab3De","minimumRequiredLevel":7,"manufacturer":"GODRAM","model":"V1",)"
              R"("wear":100.0,"ramType":2,"sizeOfRAM":{"size":16.0,"unit":2},)"
              R"("frequencyOfRAM":3200,"FSB":1600,"voltage":1.35,)"
              R"("timings":{"t1":16,"t2":18,"t3":18,"t4":0}})");
}

// Parts held through their base come back as their own types in the classified form,
// which names each by its registered type name and honours no other name.
TEST(SavedFormTest, ClassifiedFormKeepsEachPartsType) {
    std::vector<std::shared_ptr<Item>> parts;
    auto cpu = std::make_shared<CPU>();
    cpu->model = "I5";
    cpu->thermalGrease.thermCond = 8.5f;
    parts.push_back(cpu);
    parts.push_back(std::make_shared<OS>(10, Rarity::Normal, "WINDOS", "10", OSArchitecture::X64,
                                         LicenseDuration::Y1));
    auto ssd = std::make_shared<SSD>();
    ssd->size = MemorySize(512, MemoryUnit::Gb);
    parts.push_back(ssd);

    // The type names appear only in this form, so it must be chosen for writing here and again for
    // reading below.
    rig::serial::WriteOptions write;
    write.form = rig::serial::Form::Classified;
    Json json = rig::serial::ToJson(parts, write);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0].at("$type"), "Caseworks.Data.CPU");
    EXPECT_EQ(json[1].at("$type"), "Caseworks.Data.OS");
    EXPECT_EQ(json[2].at("$type"), "Caseworks.Data.SSD");
    // The paste is held by value, so the field itself settles its type and no name is written for
    // it.
    EXPECT_FALSE(json[0].at("thermalGrease").contains("$type"));

    rig::serial::ReadOptions read;
    read.form = rig::serial::Form::Classified;
    std::vector<std::shared_ptr<Item>> back;
    ASSERT_TRUE(rig::serial::FromJson(json, back, read));
    ASSERT_EQ(back.size(), 3u);
    // The list holds base pointers, so the cast is the proof that a CPU was made and not just some
    // Item. Its nested paste must have survived as well.
    auto cpuBack = std::dynamic_pointer_cast<CPU>(back[0]);
    ASSERT_TRUE(cpuBack);
    EXPECT_EQ(cpuBack->model, "I5");
    EXPECT_FLOAT_EQ(cpuBack->thermalGrease.thermCond, 8.5f);
    EXPECT_TRUE(std::dynamic_pointer_cast<OS>(back[1]));
    auto ssdBack = std::dynamic_pointer_cast<SSD>(back[2]);
    ASSERT_TRUE(ssdBack);
    EXPECT_EQ(ssdBack->size, MemorySize(512, MemoryUnit::Gb));

    // Works on a copy of the good form. The first and third names are replaced, and the OS between
    // them stays readable, which shows that a rejected element does not stop the ones after it.
    Json foreign = json;
    foreign[0]["$type"] = "System.Diagnostics.Process";
    foreign[2]["$type"] = "Caseworks.Data.Software";  // abstract: never made
    std::vector<std::shared_ptr<Item>> rejected;
    int failures = 0;
    read.onError = [&](const rig::serial::Error&) { ++failures; };
    EXPECT_FALSE(rig::serial::FromJson(foreign, rejected, read));
    // A lower bound, one for each bad name, so the reader is free to report more than one error
    // for an element.
    EXPECT_GE(failures, 2);
    // The elements that name no readable type are left out; the rest is read.
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<OS>(rejected[0]));
}

}  // namespace
}  // namespace Caseworks::Data
