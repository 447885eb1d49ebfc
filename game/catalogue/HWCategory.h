#pragma once
// HWCategory: a kind of part, identified by its name, which is also the name of the
// part-record type it stands for ("MotherBoard", "Drive", "Software"). Categories are
// small values compared by name (ordinal); the fixed ones and the two fixed lists are
// created once and never changed.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Caseworks::Data {

class Item;

class HWCategory {
public:
    // A part-record type named by a category: tells whether a record is of that type or
    // of a type derived from it.
    struct RecordType {
        std::string name;
        bool (*admits)(const Item&) = nullptr;
        bool IsInstance(const Item& record) const { return admits && admits(record); }
    };

    std::string name;

    HWCategory() = default;
    explicit HWCategory(std::string name_) : name(std::move(name_)) {}

    std::string ToString() const { return name; }
    // True when `other` is a category with the same name; false for none.
    bool Equals(const HWCategory* other) const { return other && other->name == name; }
    std::size_t GetHashCode() const { return std::hash<std::string>{}(name); }

    bool operator==(const HWCategory& other) const { return name == other.name; }
    bool operator!=(const HWCategory& other) const { return name != other.name; }
    bool operator==(const std::string& other) const { return name == other; }
    bool operator!=(const std::string& other) const { return name != other; }

    // The part-record type "Caseworks.Data." + name, or none (NONE, or a name that names
    // no category type).
    std::optional<RecordType> ToType() const;

    // One entry of Categories, every entry equally likely (the engine's shared generator).
    static HWCategory GetRandomCategory();
    // One entry of Categories other than HDD, each of the nine equally likely.
    static HWCategory GetFortuneWheelRandomCategory();

    static const HWCategory NONE;
    static const HWCategory PCCase;
    static const HWCategory MB;
    static const HWCategory CPU;
    static const HWCategory RAM;
    static const HWCategory DRIVES;
    static const HWCategory VC;
    static const HWCategory HDD;
    static const HWCategory SSD;
    static const HWCategory PS;
    static const HWCategory TG;
    static const HWCategory OS;
    static const HWCategory COOLER;

    // The ten kinds owned as single parts.
    static const std::vector<HWCategory> Categories;
    // Every category, the marker for none and the two group categories included.
    static const std::vector<HWCategory> AllCategories;
};

inline bool operator==(const std::string& a, const HWCategory& b) {
    return b == a;
}
inline bool operator!=(const std::string& a, const HWCategory& b) {
    return b != a;
}

inline const HWCategory HWCategory::NONE{"NONE"};
inline const HWCategory HWCategory::PCCase{"PCCase"};
inline const HWCategory HWCategory::MB{"MotherBoard"};
inline const HWCategory HWCategory::CPU{"CPU"};
inline const HWCategory HWCategory::RAM{"RAM"};
inline const HWCategory HWCategory::DRIVES{"Drive"};
inline const HWCategory HWCategory::VC{"VideoCard"};
inline const HWCategory HWCategory::HDD{"HDD"};
inline const HWCategory HWCategory::SSD{"SSD"};
inline const HWCategory HWCategory::PS{"PowerSupply"};
inline const HWCategory HWCategory::TG{"ThermalGrease"};
inline const HWCategory HWCategory::OS{"Software"};
inline const HWCategory HWCategory::COOLER{"Cooler"};

inline const std::vector<HWCategory> HWCategory::Categories{
    HWCategory{"PCCase"}, HWCategory{"MotherBoard"}, HWCategory{"CPU"},
    HWCategory{"RAM"},    HWCategory{"VideoCard"},   HWCategory{"HDD"},
    HWCategory{"SSD"},    HWCategory{"PowerSupply"}, HWCategory{"ThermalGrease"},
    HWCategory{"Cooler"}};

inline const std::vector<HWCategory> HWCategory::AllCategories{
    HWCategory{"NONE"},        HWCategory{"PCCase"},        HWCategory{"MotherBoard"},
    HWCategory{"CPU"},         HWCategory{"RAM"},           HWCategory{"Drive"},
    HWCategory{"VideoCard"},   HWCategory{"HDD"},           HWCategory{"SSD"},
    HWCategory{"PowerSupply"}, HWCategory{"ThermalGrease"}, HWCategory{"Software"},
    HWCategory{"Cooler"}};

}  // namespace Caseworks::Data

template <>
struct std::hash<Caseworks::Data::HWCategory> {
    std::size_t operator()(const Caseworks::Data::HWCategory& c) const noexcept {
        return c.GetHashCode();
    }
};
