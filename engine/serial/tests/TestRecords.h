/*
 * Gives the serial tests their data. Each record lists its members in a Fields template that hands
 * every name and member to a visitor, so one list can serve whatever passes over the record. A
 * derived record calls its base's Fields first, which puts the base's members ahead of its own in
 * the text. Tests that use the classified form call RegisterTestTypes first, and those that expect
 * errors pass a handler from Errors. Several tests spell out default values and member order, so
 * changing either here breaks them.
 */
#pragma once
// Records used by the serial tests: a nested record with every kind of member, and a small
// polymorphic tree.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/serial/Serial.h"

namespace serialtest {

// The class of the object a pointer points to.
template <class P>
const std::type_info& DynamicType(const P& pointer) {
    // The pointer must not be null. The reference keeps the object's actual class, so for a class
    // with virtual functions typeid gives the derived type and not the declared one.
    const auto& object = *pointer;
    return typeid(object);
}

// The order sets the numbers, and a read test uses "4" for Building, so add new skills at the end.
enum class Skill { Spreading, SoftwareInstalling, Overclocking, Mining, Building };
RIG_ENUM_NAMES(Skill, Spreading, SoftwareInstalling, Overclocking, Mining, Building)

enum class Socket : int { None = 0, AM4 = 4, LGA1200 = 12 };  // no names: written as integers

struct Level {
    int64_t exp = 0;
    template <class V>
    void Fields(V& v) {
        v("exp", exp);
    }
};

struct Stats {
    Level usrLvl;
    // Not zero, so tests can tell a kept default from a value that was reset.
    int32_t reputation = 100;
    float companyGems = 0;
    template <class V>
    void Fields(V& v) {
        v("usrLvl", usrLvl);
        v("reputation", reputation);
        v("companyGems", companyGems);
    }
};

struct Item : rig::serial::Polymorphic {
    RIG_POLYMORPHIC_RECORD(Item)
    std::string hash;
    int wear = 100;
    template <class V>
    void Fields(V& v) {
        v("hash", hash);
        v("wear", wear);
    }
};

struct Cpu : Item {
    RIG_POLYMORPHIC_RECORD(Cpu)
    int cores = 4;
    Socket socket = Socket::AM4;
    template <class V>
    void Fields(V& v) {
        // This call comes first so that the text runs hash, wear, cores, socket, the order the
        // tests compare.
        Item::Fields(v);
        v("cores", cores);
        v("socket", socket);
    }
};

struct Ram : Item {
    RIG_POLYMORPHIC_RECORD(Ram)
    std::vector<int> timings;
    template <class V>
    void Fields(V& v) {
        Item::Fields(v);
        v("timings", timings);
    }
};

// An abstract base: only its derived records can be created.
struct Drive : Item {
    // The pure virtual Speed makes the class abstract. A document can fill a member declared as
    // Drive only by naming a derived class, as the classified form does.
    RIG_POLYMORPHIC_RECORD(Drive)
    virtual int Speed() const = 0;
    int capacity = 0;
    template <class V>
    void Fields(V& v) {
        Item::Fields(v);
        v("capacity", capacity);
    }
};

struct Ssd : Drive {
    RIG_POLYMORPHIC_RECORD(Ssd)
    int Speed() const override { return 500; }
    bool nvme = false;
    template <class V>
    void Fields(V& v) {
        // Drive's Fields calls Item's in turn, so an Ssd is written as hash, wear, capacity, nvme.
        Drive::Fields(v);
        v("nvme", nvme);
    }
};

// Not a record of the game: registered under no name.
struct Foreign : Item {
    // RegisterTestTypes leaves this class out on purpose for the test of unregistered classes;
    // registering it would break that test.
    RIG_POLYMORPHIC_RECORD(Foreign)
    int secret = 7;
    template <class V>
    void Fields(V& v) {
        Item::Fields(v);
        v("secret", secret);
    }
};

struct Player {
    uint16_t version = 1;
    std::string userHash;
    std::optional<std::string> discordKey;
    bool tutorialPassed = false;
    int32_t avatarId = 0;
    Stats stats;
    // Both containers start with a 0, so a read that replaces the list differs visibly from one
    // that adds to it.
    std::set<int32_t> openedRooms{0};
    std::vector<int32_t> openedMonitors{0};
    // Holds an entry for every skill, so a read that merges leaves five entries whichever of them
    // a document names.
    std::map<Skill, int32_t> skills{{Skill::Spreading, 1},
                                    {Skill::SoftwareInstalling, 1},
                                    {Skill::Overclocking, 1},
                                    {Skill::Mining, 1},
                                    {Skill::Building, 0}};
    std::unordered_map<std::string, double> prices;
    std::map<int, std::string> notes;
    std::vector<std::shared_ptr<Item>> items;
    std::shared_ptr<Item> favourite;
    std::shared_ptr<Stats> daily;  // null in a new record
    rig::serial::Json extra;
    glm::vec2 position{0.0f, 0.0f};
    Socket socket = Socket::None;
    double ratio = 0;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("userHash", userHash);
        v("discordKey", discordKey);
        v("tutorialPassed", tutorialPassed);
        v("avatarId", avatarId);
        v("stats", stats);
        v("openedRooms", openedRooms);
        v("openedMonitors", openedMonitors);
        v("skills", skills);
        v("prices", prices);
        v("notes", notes);
        v("items", items);
        v("favourite", favourite);
        v("daily", daily);
        v("extra", extra);
        v("position", position);
        v("socket", socket);
        v("ratio", ratio);
    }
};

// A record that can point back at itself.
struct Node {
    std::string name;
    // Links that form a ring keep each other alive, since each node owns the next. A test that
    // closes one must reset a link for the nodes to be freed.
    std::shared_ptr<Node> next;
    std::vector<std::shared_ptr<Node>> children;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("next", next);
        v("children", children);
    }
};

// A bag of parts, as the battle kit carries them.
struct Kit {
    // The three members cover three declarations: a base that can be created, an abstract base,
    // and a class that is held as itself.
    std::vector<std::shared_ptr<Item>> parts;
    std::shared_ptr<Drive> drive;
    std::shared_ptr<Cpu> cpu;
    template <class V>
    void Fields(V& v) {
        v("parts", parts);
        v("drive", drive);
        v("cpu", cpu);
    }
};

// Collects the errors that a write or read reports.
struct Errors {
    std::vector<rig::serial::Error> list;
    rig::serial::ErrorHandler Handler() {
        // The handler holds a pointer to this object, so the object must outlive the handler and
        // stay where it is.
        return [this](const rig::serial::Error& e) { list.push_back(e); };
    }
};

// Several tests call this in one process, so the same names are registered more than once. Drive
// is included although it is abstract, because the tests ask about it by name.
inline void RegisterTestTypes() {
    rig::serial::TypeRegistry::Register<Item>("Test.Data.Item");
    rig::serial::TypeRegistry::Register<Cpu>("Test.Data.Cpu");
    rig::serial::TypeRegistry::Register<Ram>("Test.Data.Ram");
    rig::serial::TypeRegistry::Register<Drive>("Test.Data.Drive");
    rig::serial::TypeRegistry::Register<Ssd>("Test.Data.Ssd");
}

}  // namespace serialtest
