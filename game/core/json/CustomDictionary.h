#pragma once
// A small map kept as a plain list of key-value pairs, so that scene data can show and store
// it; code reads it by key. Lookups scan the pairs from the start; the first equal key wins.

#include <concepts>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/serial/EnumNames.h"
#include "game/core/util/ArgumentException.h"

// Reading a key that the dictionary does not hold.
class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(const std::string& key)
        : std::out_of_range("The given key '" + key + "' was not present in the dictionary."),
          key_(key) {}
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

template <class K, class V>
struct CustomKeyValuePair {
    K key{};
    V value{};

    CustomKeyValuePair() = default;
    CustomKeyValuePair(K k, V v) : key(std::move(k)), value(std::move(v)) {}

    template <class Vis>
    void Fields(Vis& v) {
        v("key", key);
        v("value", value);
    }
};

template <class K, class V>
class CustomDictionary {
public:
    std::vector<CustomKeyValuePair<K, V>> pairs;

    int Count() const { return static_cast<int>(pairs.size()); }

    // One member of every pair, read from `pairs` when iterated, so pairs added later are
    // included. (A plain iterator rather than a ranges view: clang 14 cannot compile
    // libstdc++ 12's views.)
    template <class T, T CustomKeyValuePair<K, V>::*Member>
    class Projection {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            using pointer = const T*;
            using reference = const T&;
            iterator() = default;
            explicit iterator(typename std::vector<CustomKeyValuePair<K, V>>::const_iterator at)
                : at_(at) {}
            reference operator*() const { return (*at_).*Member; }
            pointer operator->() const { return &((*at_).*Member); }
            iterator& operator++() {
                ++at_;
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++at_;
                return before;
            }
            bool operator==(const iterator& other) const { return at_ == other.at_; }

        private:
            typename std::vector<CustomKeyValuePair<K, V>>::const_iterator at_{};
        };
        explicit Projection(const std::vector<CustomKeyValuePair<K, V>>& pairs) : pairs_(&pairs) {}
        iterator begin() const { return iterator(pairs_->begin()); }
        iterator end() const { return iterator(pairs_->end()); }

    private:
        const std::vector<CustomKeyValuePair<K, V>>* pairs_;
    };

    auto Keys() const { return Projection<K, &CustomKeyValuePair<K, V>::key>(pairs); }
    auto Values() const { return Projection<V, &CustomKeyValuePair<K, V>::value>(pairs); }

    // Throws ArgumentException("Key already exists") when the key is present.
    void Add(const K& key, const V& value) {
        if (Find(key)) throw ArgumentException("Key already exists", "key");
        pairs.emplace_back(key, value);
    }

    bool ContainsKey(const K& key) const { return Find(key) != nullptr; }

    // The value of the first pair with an equal key; throws KeyNotFoundException naming
    // the key when there is none.
    const V& Get(const K& key) const {
        if (const auto* p = Find(key)) return p->value;
        throw KeyNotFoundException(Describe(key));
    }
    V& Get(const K& key) {
        if (auto* p = Find(key)) return p->value;
        throw KeyNotFoundException(Describe(key));
    }

    // Replaces the value of the first pair with an equal key, or appends a new pair.
    void Set(const K& key, V value) {
        if (auto* p = Find(key))
            p->value = std::move(value);
        else
            pairs.emplace_back(key, std::move(value));
    }

    // dict[key] reads like Get; dict[key] = value writes like Set.
    class Slot {
    public:
        Slot(CustomDictionary& d, const K& key) : d_(d), key_(key) {}
        Slot& operator=(V value) {
            d_.Set(key_, std::move(value));
            return *this;
        }
        operator V&() const { return d_.Get(key_); }
        V& get() const { return d_.Get(key_); }

    private:
        CustomDictionary& d_;
        K key_;
    };
    Slot operator[](const K& key) { return Slot(*this, key); }
    const V& operator[](const K& key) const { return Get(key); }

    template <class Vis>
    void Fields(Vis& v) {
        v("pairs", pairs);
    }

private:
    const CustomKeyValuePair<K, V>* Find(const K& key) const {
        for (const auto& p : pairs)
            if (p.key == key) return &p;
        return nullptr;
    }
    CustomKeyValuePair<K, V>* Find(const K& key) {
        for (auto& p : pairs)
            if (p.key == key) return &p;
        return nullptr;
    }

    static std::string Describe(const K& key) {
        if constexpr (std::is_same_v<K, std::string>) {
            return key;
        } else if constexpr (std::is_enum_v<K>) {
            return rig::serial::EnumNames<K>::ToText(key);
        } else if constexpr (std::is_arithmetic_v<K>) {
            return std::to_string(key);
        } else if constexpr (requires(std::ostream & o, const K& k) { o << k; }) {
            std::ostringstream out;
            out << key;
            return out.str();
        } else if constexpr (requires(const K& k) {
                                 { k.ToString() } -> std::convertible_to<std::string>;
                             }) {
            return key.ToString();
        } else {
            return "(key)";
        }
    }
};
