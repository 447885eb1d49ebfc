// The shipped part models and pictures: every catalogue entry's model loads as a
// template, carries the tag, collider and renderer the workshop relies on, and has an
// anchor for every part of a kind its entries can take, placed inside the model; every
// hardware entry's icon, the type glyphs and the avatars decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Physics.h"
#include "engine/render/Png.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/tests/CatalogueFixtures.h"
#include "game/setup/GameSetup.h"

using namespace Caseworks::Data;

namespace {

constexpr float kPartScale = 0.01f;  // the root scale of every part model

// An axis-aligned box grown point by point. It starts inverted, with lo far above hi, so the first
// point added sets both corners. A box that never received a point keeps those values and passes
// Within for any ordinary outer box, so it matters that models are separately checked for a
// renderer.
struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
    void Add(glm::vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Inside `outer`, allowing `slack` on every side.
    bool Within(const Bounds& outer, float slack) const {
        // The comparisons include equality, so a part that touches the outer face still counts as
        // inside. With an outer range of 0 to 10 and a slack of 0.01, anything from -0.01 to 10.01
        // passes.
        return glm::all(glm::greaterThanEqual(lo, outer.lo - slack)) &&
               glm::all(glm::lessThanEqual(hi, outer.hi + slack));
    }
};

// Gives the world-space box around the renderers of an object and its children. It reads no mesh
// data: each renderer is taken as a unit cube centred on its origin, and the cube's eight corners
// go through the renderer's matrix. Turned parts get the box around the turned cube, so a unit
// cube rotated 45 degrees about z reaches about 0.707 in x and y instead of 0.5.
Bounds BoundsOf(const rig::GameObject* go) {
    Bounds b;
    for (auto* r : go->GetComponentsInChildren<rig::MeshRenderer>(true)) {
        glm::mat4 m = r->transform()->localToWorldMatrix();
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) b.Add(glm::vec3(m * glm::vec4(x, y, z, 1)));
    }
    return b;
}

std::string Describe(glm::vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// Loads the shipped catalogue with loaders that read templates and pictures straight from the
// resource files and remember the results. Loading problems don't stop a test at once: they gather
// in a list that the model tests turn into failures at their end.
class PartModelsTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        // The order matters: both loaders have to be registered before the catalogue is loaded and
        // its entries are asked for models, so that every lookup goes through this fixture.
        WorldTest::SetUp();
        GameSetup::Register();
        // Templates are read here (not through a cache another test may have swapped out),
        // and every problem a template has is kept.
        rig::Resources::RegisterLoader<rig::GameObject>([this](const std::string& path) {
            // A path is read once, even when several entries share a model. Failed paths are
            // remembered as null too, so their problems are not listed again for each entry.
            if (auto it = loaded.find(path); it != loaded.end()) return it->second;
            rig::GameObject* go = nullptr;
            // Missing text leaves the pointer null without adding a problem; the tests notice it
            // when they assert that the entry has a model.
            if (auto text = rig::Resources::LoadText(path)) {
                rig::LoadReport report;
                go = rig::Templates::FromJson(rig::Json::parse(*text), path, &report);
                for (auto& e : report.errors) problems.push_back(e);
            }
            return loaded[path] = go;
        });
        // Pictures count as found when they decode.
        rig::Resources::RegisterLoader<rig::Sprite>([this](const std::string& path) {
            if (auto it = pictures.find(path); it != pictures.end()) return it->second.get();
            std::unique_ptr<rig::Sprite> sprite;
            if (auto file = rig::Resources::FindFile(path, {".png"}))
                if (auto texture = rig::Png::Read(*file)) {
                    // The sprite carries only its path and pixel size, which is what the picture
                    // tests look at.
                    sprite = std::make_unique<rig::Sprite>();
                    sprite->path = path;
                    sprite->width = texture->width();
                    sprite->height = texture->height();
                }
            // The map owns the sprite and callers get a plain pointer, valid as long as the
            // fixture lives. A picture that is missing or does not decode is stored as null.
            return (pictures[path] = std::move(sprite)).get();
        });
        // Drops any catalogue that is already loaded, so the load below starts from nothing.
        HardWareDBTestAccess::Unload();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a
        // loaded catalogue.
        ASSERT_TRUE(LoadShippedHardWareDB());
    }
    void TearDown() override {
        HardWareDBTestAccess::Unload();
        // Both loaders capture this fixture, which is destroyed after the test. They have to be
        // replaced by ones that find nothing, or a later lookup would call into a dead object.
        rig::Resources::RegisterLoader<rig::GameObject>([](const std::string&) { return nullptr; });
        rig::Resources::RegisterLoader<rig::Sprite>([](const std::string&) { return nullptr; });
        WorldTest::TearDown();
    }

    // A copy of a part model placed at an anchor of `holder` (a live copy), the way the
    // workshop puts a part into its slot: the anchor's pose under the holder.
    rig::GameObject* Mount(rig::GameObject* holder, const std::string& anchor,
                           rig::GameObject* model) {
        rig::Transform* a = holder->transform()->Find("Anchors/" + anchor);
        // Null stands for a missing anchor as well as a missing model, and callers assert on it
        // with the anchor's name.
        if (!a || !model) return nullptr;
        rig::GameObject* part = rig::GameObject::Instantiate(model, holder->transform());
        // The anchor sits one level deeper, under the Anchors node, but its local pose is copied
        // to a direct child of the holder. The part therefore lands on the anchor only while the
        // Anchors node has no offset, turn or scale of its own.
        part->transform()->SetLocalPosition(a->localPosition());
        part->transform()->SetLocalRotation(a->localRotation());
        part->transform()->SetLocalScale(a->localScale());
        return part;
    }

    // Checks that an anchor exists and has a part's scale. A missing anchor ends only this helper,
    // so the caller goes on and reports the others as well.
    static void ExpectAnchor(const rig::GameObject* model, const std::string& name) {
        const rig::Transform* a = model->transform()->Find("Anchors/" + name);
        ASSERT_NE(a, nullptr) << model->name() << " has no anchor " << name;
        // A ghost takes the anchor's scale as its world scale: it must be a part's scale.
        glm::vec3 s = a->lossyScale();
        // The scale is the product down from the root: under a root scaled 0.01 the anchor needs a
        // local scale of 1, under a root of scale 1 it needs 0.01.
        EXPECT_NEAR(s.x, kPartScale, 1e-6f) << name;
        EXPECT_NEAR(s.y, kPartScale, 1e-6f) << name;
        EXPECT_NEAR(s.z, kPartScale, 1e-6f) << name;
    }

    std::map<std::string, rig::GameObject*> loaded;
    std::map<std::string, std::unique_ptr<rig::Sprite>> pictures;
    // Messages from template load reports, gathered over all paths read during one test.
    std::vector<std::string> problems;
};

TEST_F(PartModelsTest, EveryCatalogueEntryHasAModelWithItsKindsTagColliderAndRenderer) {
    struct Kind {
        const char* name;
        const char* tag;
        // Runs parallel to the entry names below: both are built from the same list in the same
        // order, so index i means the same catalogue entry in each.
        std::vector<rig::GameObject*> models;  // one per entry
        std::vector<std::string> entries;
    };
    auto models = [](const auto& list) {
        std::vector<rig::GameObject*> out;
        for (const auto& e : list) out.push_back(e->GetPrefabGameobject());
        return out;
    };
    auto names = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& e : list) out.push_back(e->manufacturer + " " + e->model);
        return out;
    };
    std::vector<Kind> kinds = {
        {"case", "PC3DCase", models(HardWareDB::PCCases), names(HardWareDB::PCCases)},
        {"board", "MB", models(HardWareDB::motherBoards), names(HardWareDB::motherBoards)},
        {"cpu", "CPU", models(HardWareDB::cpus), names(HardWareDB::cpus)},
        {"ram", "RAM", models(HardWareDB::RAMs), names(HardWareDB::RAMs)},
        {"card", "VC", models(HardWareDB::videoCards), names(HardWareDB::videoCards)},
        {"hdd", "HDD", models(HardWareDB::HDDs), names(HardWareDB::HDDs)},
        {"ssd", "SSD", models(HardWareDB::SSDs), names(HardWareDB::SSDs)},
        {"supply", "PS", models(HardWareDB::PowerSupplys), names(HardWareDB::PowerSupplys)},
        {"cooler", "COOL", models(HardWareDB::Coolers), names(HardWareDB::Coolers)},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // An empty list would otherwise pass, since the loop below would have nothing to check.
        ASSERT_FALSE(k.models.empty());
        for (size_t i = 0; i < k.models.size(); ++i) {
            const rig::GameObject* m = k.models[i];
            ASSERT_NE(m, nullptr) << k.entries[i] << " has no model";
            EXPECT_EQ(m->tag(), k.tag) << k.entries[i];
            // One collider tagged with the kind: a drag snaps on exactly the part and its ghost.
            int tagged = 0;
            for (auto* c : m->GetComponentsInChildren<rig::Collider>(true))
                if (c->gameObject()->tag() == k.tag) ++tagged;
            // The root carries the kind's tag and must have a collider itself, so a count of 1
            // leaves no room for a child collider with the same tag. Child colliders with other
            // tags are allowed.
            EXPECT_EQ(tagged, 1) << k.entries[i];
            EXPECT_NE(m->GetComponent<rig::Collider>(), nullptr) << k.entries[i];
            // The renderer whose state decides whether a dragged part builds a ghost.
            const rig::GameObject* shown =
                std::string(k.tag) == "MB" ? m->transform()->GetChild(0)->gameObject() : m;
            // A board's renderer is expected on its first child, which the later tests also
            // measure as the board itself. Every other kind has it on the root.
            EXPECT_NE(shown->GetComponent<rig::MeshRenderer>(), nullptr) << k.entries[i];
            // Cases are left out because they hold the other parts and are not mounted at an
            // anchor in these tests.
            if (std::string(k.tag) != "PC3DCase") {
                glm::vec3 s = m->transform()->localScale();
                EXPECT_NEAR(s.x, kPartScale, 1e-6f) << k.entries[i];
                EXPECT_NEAR(s.y, kPartScale, 1e-6f) << k.entries[i];
                EXPECT_NEAR(s.z, kPartScale, 1e-6f) << k.entries[i];
            }
        }
    }
    // These are non-fatal, so one run lists every template problem. An assertion that fails
    // earlier in the test returns before this point.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST_F(PartModelsTest, BoardModelsHaveASlotInsideTheBoardForEveryPartTheirEntriesTake) {
    // Only the first processor and the first memory entry are mounted, so the fit on each board is
    // measured with these two models.
    rig::GameObject* anyCpu = HardWareDB::cpus.front()->GetPrefabGameobject();
    rig::GameObject* anyRam = HardWareDB::RAMs.front()->GetPrefabGameobject();
    for (const auto& board : HardWareDB::motherBoards) {
        SCOPED_TRACE(board->manufacturer + " " + board->model);
        rig::GameObject* model = board->GetPrefabGameobject();
        ASSERT_NE(model, nullptr);
        // At least one processor is required because CPU0 is mounted on every board below.
        ASSERT_GE(board->cpuCount, 1);
        // Anchors are numbered from 0 and each processor has its own cooler place: a board for two
        // needs CPU0, CPU1, COOLER0 and COOLER1.
        for (int k = 0; k < board->cpuCount; ++k) {
            ExpectAnchor(model, "CPU" + std::to_string(k));
            ExpectAnchor(model, "COOLER" + std::to_string(k));
        }
        for (int k = 0; k < board->countRAM; ++k) ExpectAnchor(model, "RAM" + std::to_string(k));
        // Card slots are checked for their anchors only; no card is mounted, so its reach is not
        // measured here.
        for (int k = 0; k < board->slots.PCIEx16; ++k)
            ExpectAnchor(model, "VC" + std::to_string(k));

        // A processor and memory sticks mounted at the anchors stand over the board's face.
        rig::GameObject* copy = rig::GameObject::Instantiate(model);
        // Only the first child is measured, before anything is mounted. The parts become children
        // of the copy's root and so cannot widen the box they are tested against.
        Bounds face = BoundsOf(copy->transform()->GetChild(0)->gameObject());
        face.hi.x += 2.0f;  // parts rise off the board's face (+x)
        std::vector<std::pair<std::string, rig::GameObject*>> mounts = {{"CPU0", anyCpu}};
        for (int k = 0; k < board->countRAM; ++k)
            mounts.push_back({"RAM" + std::to_string(k), anyRam});
        for (auto& [anchor, part] : mounts) {
            rig::GameObject* placed = Mount(copy, anchor, part);
            ASSERT_NE(placed, nullptr) << anchor;
            Bounds b = BoundsOf(placed);
            // Only the +x side was opened up by 2; on the other five sides a part may pass the
            // board's edge by no more than 0.01.
            EXPECT_TRUE(b.Within(face, 0.01f))
                << anchor << " reaches " << Describe(b.lo) << " .. " << Describe(b.hi)
                << " outside the board " << Describe(face.lo) << " .. " << Describe(face.hi);
        }
        rig::Object::DestroyImmediate(copy);
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST_F(PartModelsTest, CaseModelsHoldTheirLargestBoardAndADriveInEveryBayWithFourFasteners) {
    rig::GameObject* hdd = HardWareDB::HDDs.front()->GetPrefabGameobject();
    rig::GameObject* ssd = HardWareDB::SSDs.front()->GetPrefabGameobject();
    rig::GameObject* supply = HardWareDB::PowerSupplys.front()->GetPrefabGameobject();
    for (const auto& pcCase : HardWareDB::PCCases) {
        SCOPED_TRACE(pcCase->manufacturer + " " + pcCase->model);
        rig::GameObject* model = pcCase->GetPrefabGameobject();
        ASSERT_NE(model, nullptr);
        // The boards it fits decide how many drives the record checks can let in.
        int hdds = 0, ssds = 0;
        rig::GameObject* largest = nullptr;
        float largestArea = 0;
        for (const auto& board : HardWareDB::motherBoards) {
            const auto& ff = pcCase->suppff;
            if (std::find(ff.begin(), ff.end(), board->ff) == ff.end()) continue;
            // The two maxima are taken separately and may come from different boards. SSDs can use
            // both connector kinds: boards with 4 SATA and 1 M.2, and with 6 SATA and no M.2, give
            // 6 hard drives and max(5, 6) = 6 SSDs.
            hdds = std::max(hdds, board->sataC);
            ssds = std::max(ssds, board->sataC + board->M2C);
            rig::GameObject* m = board->GetPrefabGameobject();
            ASSERT_NE(m, nullptr);
            Bounds b = BoundsOf(m->transform()->GetChild(0)->gameObject());
            // A board lies in the y-z plane with x as its normal, so size is compared by that
            // face. On a tie the first board found is kept.
            float area = (b.hi.y - b.lo.y) * (b.hi.z - b.lo.z);
            if (area > largestArea) largestArea = area, largest = m;
        }
        // A case whose supported form factors match no board fails here; the drive counts would be
        // zero and there would be no board to mount.
        ASSERT_NE(largest, nullptr) << "no board fits";
        // This anchor only has to exist. Unlike the ones below, its scale is not checked.
        ASSERT_NE(model->transform()->Find("Anchors/PCCase"), nullptr);
        ExpectAnchor(model, "MB");
        ExpectAnchor(model, "PS0");
        for (int k = 0; k < hdds; ++k) ExpectAnchor(model, "HDD" + std::to_string(k));
        for (int k = 0; k < ssds; ++k) ExpectAnchor(model, "SSD" + std::to_string(k));

        // The cover: four fasteners, screws or (quantum) keys, each with a collider.
        const rig::Transform* cup = model->transform()->Find("Cup");
        ASSERT_NE(cup, nullptr);
        const bool quantum = pcCase->rarity == Rarity::Quantum;
        // The exact count is asserted first because the loops below fetch children 0 to 3 without
        // checking.
        ASSERT_EQ(cup->childCount(), 4);
        for (int k = 0; k < 4; ++k) {
            const rig::GameObject* f = cup->GetChild(k)->gameObject();
            // The position among the children matters as well as the name: child 0 has to be
            // Screw0, or Key0 on a quantum case.
            EXPECT_EQ(f->name(), (quantum ? "Key" : "Screw") + std::to_string(k));
            if (quantum) {
                EXPECT_NE(f->GetComponent<rig::BoxCollider>(), nullptr) << f->name();
            } else {
                EXPECT_EQ(f->tag(), "screw");
                EXPECT_NE(f->GetComponent<rig::SphereCollider>(), nullptr) << f->name();
            }
        }
        // Each screw takes its own taps: its ball stays clear of the other screws.
        if (!quantum)
            for (int k = 0; k < 4; ++k) {
                const rig::Transform* a = cup->GetChild(k);
                const auto* ball = a->gameObject()->GetComponent<rig::SphereCollider>();
                // A missing ball was already reported in the loop above, so it is only skipped
                // here.
                if (!ball) continue;
                for (int j = 0; j < 4; ++j) {
                    if (j == k) continue;
                    float apart = glm::length(a->position() - cup->GetChild(j)->position());
                    // Each pair is looked at from both sides. If both radii are below half the
                    // distance, their sum is below the whole distance and the balls cannot
                    // overlap: screws 0.06 apart need radii under 0.03.
                    EXPECT_LT(ball->WorldRadius(), apart / 2) << a->name();
                }
            }

        // Everything mounted at the anchors stays inside the case.
        rig::GameObject* copy = rig::GameObject::Instantiate(model);
        // The shell is the Body child alone, so neither the fasteners nor the mounted parts add to
        // the space that counts as inside.
        Bounds shell = BoundsOf(copy->transform()->Find("Body")->gameObject());
        std::vector<std::pair<std::string, rig::GameObject*>> mounts = {{"MB", largest},
                                                                        {"PS0", supply}};
        // Every bay is filled at once, hard drives and SSDs together. Each part is compared with
        // the shell only, so parts that overlap one another do not fail the test.
        for (int k = 0; k < hdds; ++k) mounts.push_back({"HDD" + std::to_string(k), hdd});
        for (int k = 0; k < ssds; ++k) mounts.push_back({"SSD" + std::to_string(k), ssd});
        for (auto& [anchor, part] : mounts) {
            rig::GameObject* placed = Mount(copy, anchor, part);
            ASSERT_NE(placed, nullptr) << anchor;
            Bounds b = BoundsOf(placed);
            // There is no slack here: a part may touch the shell's limits but not pass them.
            EXPECT_TRUE(b.Within(shell, 0.0f))
                << anchor << " reaches " << Describe(b.lo) << " .. " << Describe(b.hi)
                << " outside the case " << Describe(shell.lo) << " .. " << Describe(shell.hi);
            // Mounting replaces the model's own scale with the anchor's, so the final world scale
            // shows whether the case's anchors keep parts at their proper size.
            glm::vec3 s = placed->transform()->lossyScale();
            EXPECT_NEAR(s.x, kPartScale, 1e-6f) << anchor;
            EXPECT_NEAR(s.y, kPartScale, 1e-6f) << anchor;
            EXPECT_NEAR(s.z, kPartScale, 1e-6f) << anchor;
        }
        rig::Object::DestroyImmediate(copy);
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST_F(PartModelsTest, EveryHardwareEntryHasAnIcon) {
    std::vector<std::shared_ptr<Item>> entries;
    // The lists hold different part types; inserting them converts each pointer to the common
    // base, so one loop can check them all.
    auto add = [&](const auto& list) { entries.insert(entries.end(), list.begin(), list.end()); };
    add(HardWareDB::PCCases);
    add(HardWareDB::motherBoards);
    add(HardWareDB::cpus);
    add(HardWareDB::videoCards);
    add(HardWareDB::RAMs);
    add(HardWareDB::HDDs);
    add(HardWareDB::SSDs);
    add(HardWareDB::PowerSupplys);
    add(HardWareDB::Coolers);
    add(HardWareDB::ThermalGreases);
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) {
        const rig::Sprite* icon = e->IconSprite();
        ASSERT_NE(icon, nullptr) << e->ShortName() << " has no icon";
        EXPECT_EQ(icon->width, 128) << icon->path;
    }
}

// The cards of owned and free programs and the desktop tiles show the program's picture.
TEST_F(PartModelsTest, EveryProgramHasAPicture) {
    std::vector<std::shared_ptr<const OSProgram>> programs(HardWareDB::OSPrograms.begin(),
                                                           HardWareDB::OSPrograms.end());
    // Checked before the free programs are appended, since those would hide an empty catalogue
    // list.
    ASSERT_FALSE(programs.empty());
    programs.insert(programs.end(), OSProgram::InternetPrograms.begin(),
                    OSProgram::InternetPrograms.end());
    for (const auto& p : programs) {
        const rig::Sprite* picture = p->ProgramSprite();
        ASSERT_NE(picture, nullptr) << p->programName << " has no picture";
        EXPECT_EQ(picture->width, 96) << picture->path;
        EXPECT_EQ(picture->height, 96) << picture->path;
    }
}

TEST_F(PartModelsTest, TypeGlyphsAndAvatarsDecode) {
    struct Picture {
        std::string path;
        int size;
    };
    // This test reads the files directly and does not go through the fixture's sprite loader. The
    // local list hides the fixture's map of the same name.
    std::vector<Picture> pictures;
    for (const char* type : {"PCCase", "MotherBoard", "CPU", "RAM", "VideoCard", "HDD", "SSD",
                             "PowerSupply", "Cooler", "ThermalGrease", "OS", "OSProgram"})
        pictures.push_back({std::string("Sprites/Glyphs/") + type, 64});
    // 0..8 are the customers' pictures, 25 the quantum customer's; registration offers 0..11.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 25}) {
        // Each id needs two files, a small avatar and a larger portrait. Thirteen ids and twelve
        // glyphs make 38 pictures in all.
        pictures.push_back({"Sprites/Avatars/" + std::to_string(id), 128});
        pictures.push_back({"Sprites/Persons/" + std::to_string(id), 256});
    }
    for (const Picture& p : pictures) {
        auto file = rig::Resources::FindFile(p.path, {".png"});
        // Has to be fatal, because the found path is dereferenced on the next step.
        ASSERT_TRUE(file) << p.path << " is missing";
        auto texture = rig::Png::Read(*file);
        ASSERT_NE(texture, nullptr) << p.path << " does not decode";
        EXPECT_EQ(texture->width(), p.size) << p.path;
        EXPECT_EQ(texture->height(), p.size) << p.path;
    }
}

}  // namespace
