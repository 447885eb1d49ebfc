#pragma once
// Old saves and new versions. VersionMerger turns a record of format 0 (no "version", the
// level as a named rank, no opened rooms or monitors) into format 1 right after it was read,
// from the raw text of the old document. VersionController runs an action once per app
// version, marked by the integer preference "Version_Injection_<version>".

#include <functional>
#include <string>

namespace Caseworks::User {

class VersionMerger {
public:
    static void CheckMerge(const std::string& rawJson);
    static void Merge0_1(const std::string& rawJson);
    // The first level of a named rank: "NOVICE" 1 ... "GOD" 10; any other text 1.
    static int LevelOfName(const std::string& name);
    static void MergeUserLvl(const std::string& name);
    static void AddOpenedRooms(int roomId);
    static void AddOpenedMonitors(int monitorId);
    // A record whose saved document has no "tutorialPassed" was written before the tutorial
    // existed: it is marked as past the tutorial, so the tour never replaces what it holds.
    static void MarkTutorialPassedIfAbsent(const std::string& rawJson);
};

class VersionController {
public:
    static constexpr const char* kPrefix = "Version_Injection_";
    static void OnVersionChange(const std::function<void()>& action);
    static void SaveInjection(const std::string& version);
    static bool ExistsInjection(const std::string& version);
};

}  // namespace Caseworks::User
