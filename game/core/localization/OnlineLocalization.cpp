#include "game/core/localization/OnlineLocalization.h"

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/serial/Serial.h"
#include "game/core/json/JSON.h"
#include "game/core/online/Unreachable.h"
#include "game/core/online/WebService.h"
#include "services/PlayerPrefs.h"
#include "services/Settings.h"

namespace {

std::optional<OnlineLocalization::Languages>& ShippedCache() {
    static std::optional<OnlineLocalization::Languages> cache;
    return cache;
}

// No storage host where the game runs is usual: said once a run. Other failures are logged
// as every failed request is.
void StorageFailure(const rig::HttpResponse& r) {
    if (r.result == rig::HttpResponse::Result::ConnectionError) {
        Unreachable::ReportOnce("The localization storage", r.error, "its shipped texts");
        return;
    }
    rig::Debug::Log(std::string(OnlineLocalization::kObjectName) + ": Error: " + r.error);
}

// What the stored shipped copy was written from and what it was written as, kept beside it:
// the size and hash of the shipped text, then those of the stored text. Both the same at a
// later start say the stored copy is still the shipped document's record without spelling
// the record again; anything else (a new shipped document, a stored copy changed or damaged
// since, a hash from another library) falls back to comparing the records.
constexpr const char* kShippedMark = "OnlineLocalization.Shipped";

std::string Mark(std::string_view text) {
    return std::to_string(text.size()) + ":" + std::to_string(std::hash<std::string_view>{}(text));
}

std::string ShippedMark(const std::string& shippedText, const std::string& storedText) {
    return Mark(shippedText) + "/" + Mark(storedText);
}

std::string& ReferenceName() {
    static std::string name = "en";
    return name;
}

}  // namespace

std::optional<OnlineLocalization>& OnlineLocalization::Instance() {
    static std::optional<OnlineLocalization> instance;
    return instance;
}

OnlineLocalization& OnlineLocalization::LoadOrInit() {
    auto& instance = Instance();
    if (!instance) {
        if (rig::PlayerPrefs::HasKey(kPreference))
            instance = JSON::From<OnlineLocalization>(rig::PlayerPrefs::GetString(kPreference));
        else
            instance = OnlineLocalization{};
    }
    return *instance;
}

std::string OnlineLocalization::StoredHash() {
    if (const auto& instance = Instance()) return instance->hash;
    if (!rig::PlayerPrefs::HasKey(kPreference)) return LoadOrInit().hash;
    // The stored copy is as large as the document: while the shipped document stands in for
    // the online one, its tables are not needed before Update has compared it.
    if (auto hash = rig::serial::ReadStringMember(rig::PlayerPrefs::GetString(kPreference), "hash"))
        return *hash;
    return LoadOrInit().hash;
}

OnlineLocalization OnlineLocalization::FromJSON(const std::string& json, const std::string& md5) {
    OnlineLocalization record;
    record.hash = md5;
    record.languages = JSON::From<Languages>(json, [](const std::string&) {});
    return record;
}

void OnlineLocalization::Save() const {
    rig::PlayerPrefs::SetString(kPreference, JSON::To(*this));
    Instance() = *this;
}

void OnlineLocalization::ResetState() {
    Instance().reset();
    ShippedCache().reset();
    ReferenceName() = "en";
}

void OnlineLocalization::SetReferenceShortName(std::string shortName) {
    ReferenceName() = std::move(shortName);
}

const std::string& OnlineLocalization::ReferenceShortName() {
    return ReferenceName();
}

const OnlineLocalization::Languages& OnlineLocalization::Shipped() {
    auto& cache = ShippedCache();
    if (!cache) {
        auto text = rig::Resources::LoadText(kShippedAsset);
        cache = text ? JSON::From<Languages>(*text) : Languages{};
    }
    return *cache;
}

std::optional<std::string> OnlineLocalization::Check(const std::string& json) {
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return "it is not JSON";
    if (!doc.is_object()) return "it is not an object of language tables";
    for (const auto& [language, table] : doc.items()) {
        if (!table.is_object()) return "the member \"" + language + "\" is not a table";
        for (const auto& [key, text] : table.items())
            if (!text.is_string())
                return "the text of \"" + key + "\" in \"" + language + "\" is not a string";
    }
    const Languages& shipped = Shipped();
    const auto reference = shipped.find(ReferenceShortName());
    for (const auto& [language, unused] : shipped) {
        if (!doc.contains(language)) return "it has no table \"" + language + "\"";
        if (reference == shipped.end()) continue;
        const auto& table = doc[language];
        for (const auto& [key, text] : reference->second)
            if (!table.contains(key))
                return "the table \"" + language + "\" has no text for \"" + key + "\"";
    }
    return std::nullopt;
}

std::string OnlineLocalization::MetadataAddress() {
    return rig::Settings::Get("LocalizationStorageHost") + "/v0/b/" +
           rig::Settings::Get("LocalizationBucket") + "/o/" + kObjectName;
}

std::string OnlineLocalization::ContentAddress() {
    return MetadataAddress() + "?alt=media";
}

void OnlineLocalization::Update(std::function<void()> onUpdate) {
    if (StoredHash().empty()) {
        // No online copy yet: the shipped document is the stored copy.
        if (auto text = rig::Resources::LoadText(kShippedAsset)) {
            // A returning player's stored copy is already the shipped document: written again
            // it would cost a synced write at every start for the same bytes. The mark kept
            // beside it says so without spelling the record again; without a mark, the same
            // text as it would be written does (and the mark is kept for the next start).
            OnlineLocalization shipped = FromJSON(*text, "");
            auto same = [&shipped, &text] {
                if (!rig::PlayerPrefs::HasKey(kPreference)) return false;
                if (!Instance()) {
                    const std::string stored = rig::PlayerPrefs::GetString(kPreference);
                    const std::string mark = ShippedMark(*text, stored);
                    if (rig::PlayerPrefs::GetString(kShippedMark) == mark) return true;
                    if (stored == JSON::To(shipped)) {
                        rig::PlayerPrefs::SetString(kShippedMark, mark);
                        return true;
                    }
                }
                const OnlineLocalization& stored = LoadOrInit();
                return stored.hash.empty() && stored.version == shipped.version &&
                       stored.languages == shipped.languages;
            };
            if (same()) {
                Instance() = std::move(shipped);
            } else {
                shipped.Save();
                rig::PlayerPrefs::SetString(
                    kShippedMark, ShippedMark(*text, rig::PlayerPrefs::GetString(kPreference)));
            }
            if (onUpdate) onUpdate();
        } else {
            rig::Debug::LogError(std::string("The localization asset \"") + kShippedAsset +
                                 "\" is missing");
        }
    }
    if (!WebService::GetInstance()) return;
    WebService::GetRequest(
        MetadataAddress(), WebService::TextAction([onUpdate](const std::string& metadata) {
            const auto answer = nlohmann::json::parse(metadata, nullptr, false);
            if (!answer.is_object() || !answer.contains("md5Hash") ||
                !answer["md5Hash"].is_string()) {
                rig::Debug::LogWarning("The localization metadata has no \"md5Hash\"; kept " +
                                       std::string("the stored texts"));
                return;
            }
            const std::string md5 = answer["md5Hash"].get<std::string>();
            if (md5 == LoadOrInit().hash) return;
            WebService::GetRequest(
                ContentAddress(),
                WebService::TextAction([onUpdate, md5](const std::string& content) {
                    if (auto why = Check(content)) {
                        rig::Debug::LogWarning(
                            "ONLINE LOCALIZATION UPDATOR: the document for hash " + md5 +
                            " is ignored: " + *why);
                        return;
                    }
                    rig::Debug::Log("<color=green>ONLINE LOCALIZATION UPDATOR:</color> " + content);
                    FromJSON(content, md5).Save();
                    if (onUpdate) onUpdate();
                }),
                StorageFailure);
        }),
        StorageFailure);
}
