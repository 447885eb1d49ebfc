// The player record has one writer: the save point in DataBaseController. This test reads the
// sources and fails on any other code that writes the preference "User", however the key is
// spelled (the literal, the controller's constant or a constant of its own with that value).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The files that may write it: the save point, and the scenario runner's step that stores
// the record a scenario starts from before the game reads it (a fixture, like a test's).
const std::set<std::string> kWriters = {"game/user/DataBaseController.cpp",
                                        "app/scenario/ScenarioRunner.cpp"};

std::vector<std::string> WritersIn(const std::string& text) {
    std::vector<std::string> found;
    // Names given the value "User" in this file.
    std::set<std::string> aliases = {"kUserKey"};
    static const std::regex alias(R"re((\w+)\s*(?:=|\{)\s*"User"\s*[;}])re");
    for (std::sregex_iterator it(text.begin(), text.end(), alias), end; it != end; ++it)
        aliases.insert((*it)[1].str());
    static const std::regex write(R"re(\b(?:SetString|SetStringDeferred)\s*\(\s*([^,()]+),)re");
    for (std::sregex_iterator it(text.begin(), text.end(), write), end; it != end; ++it) {
        std::string key = (*it)[1].str();
        key.erase(0, key.find_first_not_of(" \t\n"));
        key.erase(key.find_last_not_of(" \t\n") + 1);
        const std::string last =
            key.substr(key.rfind(':') == std::string::npos ? 0 : key.rfind(':') + 1);
        if (key == "\"User\"" || aliases.count(last)) found.push_back(key);
    }
    return found;
}

TEST(RecordWriterTest, OnlyTheSavePointWritesThePlayerRecord) {
    // The detector itself: each spelling is caught, other keys are not.
    EXPECT_EQ(WritersIn(R"(PlayerPrefs::SetString("User", text);)").size(), 1u);
    EXPECT_EQ(WritersIn(R"(rig::PlayerPrefs::SetStringDeferred(DataBaseController::kUserKey, t);)")
                  .size(),
              1u);
    EXPECT_EQ(
        WritersIn("constexpr const char* kRecord = \"User\";\nSetString(kRecord, doc.dump());")
            .size(),
        1u);
    EXPECT_TRUE(WritersIn(R"(PlayerPrefs::SetString("UserHash", hash);)").empty());
    EXPECT_TRUE(WritersIn(R"(PlayerPrefs::SetString(kUserHashKey, hash);)").empty());

    std::vector<std::string> faults;
    int files = 0;
    for (const char* root : {"app", "game", "services", "engine"}) {
        ASSERT_TRUE(fs::is_directory(root)) << "run from the source folder";
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string path = entry.path().generic_string();
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (path.find("/tests/") != std::string::npos) continue;  // tests plant records
            ++files;
            if (kWriters.count(path)) continue;
            for (const auto& key : WritersIn(Read(entry.path())))
                faults.push_back(path + " writes the player record (key " + key + ")");
        }
    }
    EXPECT_GT(files, 100);
    for (const auto& fault : faults) ADD_FAILURE() << fault;
}

// The balances change only through the checked operations, which keep them exact and never
// below zero: no other game code calls the balance setters or assigns a balance.
TEST(RecordWriterTest, OnlyTheOperationsChangeTheBalances) {
    static const std::regex change(
        R"re((?:->|\.)(?:SetUSD|SetBTC|SetQBTC|WithdrawUSD|WithdrawBTC|WithdrawQBTC)\s*\(|(?:->|\.)(?:usd|btc|qbtc)\s*[-+*/]?=[^=])re");
    const std::set<std::string> owners = {"game/user/UserOperations.cpp",
                                          "game/user/UserLevel.cpp"};
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator("game")) {
        const std::string path = entry.path().generic_string();
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        if (path.find("/tests/") != std::string::npos || owners.count(path)) continue;
        const std::string text = Read(entry.path());
        if (std::regex_search(text, change)) faults.push_back(path + " changes a balance itself");
    }
    for (const auto& fault : faults) ADD_FAILURE() << fault;
    EXPECT_TRUE(std::regex_search(std::string("user->currency->SetUSD(5);"), change));
    EXPECT_TRUE(std::regex_search(std::string("u.currency->btc = 0;"), change));
    EXPECT_FALSE(std::regex_search(std::string("if (c.usd == 0)"), change));
}

}  // namespace
