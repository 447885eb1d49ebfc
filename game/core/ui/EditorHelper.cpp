/*
 * Builds random strings from two sources. Hashes and keys draw from the engine's shared generator,
 * while names use a fresh local one and so leave the shared sequence where it was.
 */
#include "game/core/ui/EditorHelper.h"

#include <atomic>
#include <chrono>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Random.h"

namespace {

constexpr std::string_view kHashAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

// "l" stands twice, so it comes up twice as often.
constexpr std::string_view kConsonants[] = {"b",  "c",  "d", "f", "g", "h", "j", "k",
                                            "l",  "m",  "l", "n", "p", "q", "r", "s",
                                            "sh", "zh", "t", "v", "w", "x"};
constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "ae", "y"};

std::string Draw(int length, std::string_view alphabet) {
    std::string result;
    // Must come before the cast below, which would turn a negative length into a huge reservation.
    if (length < 1) return result;
    result.reserve(static_cast<std::size_t>(length));
    // The upper bound passed is the alphabet's size, so this relies on Range leaving that bound
    // out: ten digits need indices 0 to 9.
    for (int i = 0; i < length; ++i)
        result += alphabet[static_cast<std::size_t>(
            rig::Random::Range(0, static_cast<int>(alphabet.size())))];
    return result;
}

}  // namespace

std::string EditorHelper::createUserHash(int length) {
    return Draw(length, kHashAlphabet);
}

std::string EditorHelper::createDiscordKey(int length) {
    return Draw(length, kDigits);
}

std::mt19937 EditorHelper::FreshGenerator() {
    // The counter gives generators made in the same tick different seeds; being atomic, it also
    // does so across threads.
    static std::atomic<uint32_t> made{0};
    const auto ticks = rig::Clock::Now().time_since_epoch().count();
    std::seed_seq seed{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32),
                       made.fetch_add(1)};
    return std::mt19937(seed);
}

std::string EditorHelper::GenerateName(int len) {
    std::mt19937 gen = FreshGenerator();
    auto pick = [&gen](auto& table) -> std::string_view {
        std::uniform_int_distribution<std::size_t> d(0, std::size(table) - 1);
        return table[d(gen)];
    };
    std::string name;
    std::string consonant(pick(kConsonants));
    // Shifts every letter of the consonant, so "sh" becomes "SH". This works because the table
    // holds only lower-case letters.
    for (char& c : consonant) c = static_cast<char>(c - 'a' + 'A');
    // Counts two per pair, whatever the real length. For len 5 it goes 2, 4, 6 and stops after
    // three pairs; entries such as "sh" or "ae" make the name longer than that count.
    int count = 2;
    while (true) {
        name += consonant;
        name += pick(kVowels);
        if (count >= len) break;
        consonant = pick(kConsonants);
        count += 2;
    }
    return name;
}
