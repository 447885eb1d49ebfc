#pragma once
// The stored copy of the localization document (preference "OnlineLocalization"): the
// tables of every language, and the "md5Hash" of the online file it was downloaded as
// ("" while it is the document that ships with the game, the text asset "Languages").
//
// The document: a JSON object whose members are language short names, each an object of
// translation key -> text. The online file lives in cloud storage under
// "Localizations%2Fproduction.json"; the storage host and bucket are the settings
// "LocalizationStorageHost" and "LocalizationBucket".
//
// A downloaded document replaces the stored copy only when it is sound (Check): it is an
// object of objects of strings, it has every table the shipped document has, and each of
// those has a text for every key of the shipped reference table (English). A document
// that fails is logged and ignored; the shipped or last good texts stay. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/ProcessState.h"

class OnlineLocalization {
public:
    using Table = std::map<std::string, std::string>;
    using Languages = std::map<std::string, Table>;

    static constexpr const char* kPreference = "OnlineLocalization";
    static constexpr const char* kShippedAsset = "Languages";
    static constexpr const char* kObjectName = "Localizations%2Fproduction.json";

    int32_t version = 0;
    Languages languages;
    std::string hash;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("languages", languages);
        v("hash", hash);
    }

    // The shared instance: read from the preference on the first call (a new empty record
    // when it is missing), the same instance afterwards.
    static OnlineLocalization& LoadOrInit();
    // The shared instance's hash, read from the preference without its tables while the
    // instance is not loaded yet.
    static std::string StoredHash();
    bool HasLocalization() const { return !hash.empty(); }
    // A new record of the document in `json`, with `md5` as its hash. An unreadable document
    // gives empty tables (the JSON wrapper logs why).
    static OnlineLocalization FromJSON(const std::string& json, const std::string& md5);
    // Writes the record under the preference and makes it the shared instance.
    void Save() const;

    // Refreshes the stored copy: the shipped document while no online copy was saved, then
    // the online file when its "md5Hash" differs from the stored one. onUpdate runs after
    // each change of the stored copy.
    static void Update(std::function<void()> onUpdate);

    // Why `json` may not replace the stored copy, or none when it may.
    static std::optional<std::string> Check(const std::string& json);
    // The shipped document's tables (read once per run; empty when the asset is missing).
    static const Languages& Shipped();
    // The short name of the table every other must cover ("en" unless the language list
    // says otherwise).
    static void SetReferenceShortName(std::string shortName);
    static const std::string& ReferenceShortName();

    static std::string MetadataAddress();
    static std::string ContentAddress();

    // Forgets the shared instance and the shipped cache (a new run, in tests).
    static void ResetState();

private:
    static std::optional<OnlineLocalization>& Instance();

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("OnlineLocalization", &ResetState);
};
