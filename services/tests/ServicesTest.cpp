// Settings, remote configuration, games-services sign-in, device facts, system browser.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/Application.h"
#include "engine/testing/TestSupport.h"
#include "services/Device.h"
#include "services/GamesServices.h"
#include "services/RemoteConfigService.h"
#include "services/Settings.h"
#include "services/SystemBrowser.h"
#include "services/tests/LoopbackPeers.h"

namespace rig {
namespace {

using testing::Pump;

// Truncating lets a loop write the same path again without leftovers, and the stream closes on
// return, so the text is on disk before a test calls Reload.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

// Isolated folders and settings for each test.
class ServicesTest : public ::testing::Test {
protected:
    // Paths, environment variable and overrides are reset first and Reload comes last, so that the
    // settings are read from the empty temporary folder and not from anything an earlier test left
    // in these static classes.
    void SetUp() override {
        // A product as the game names itself, with servers of its own.
        Application::SetProduct("Rigsmith", "rigsmith", "RIGSMITH");
        // These are the lowest layer: the tests see these values whenever neither an override nor
        // a settings file names the key.
        Settings::AddDefaults({{"DataBaseURL", "http://127.0.0.1:9400"},
                               {"TimeServerHost", "https://127.0.0.1:8443"},
                               {"IPLookupHost", "http://127.0.0.1:8480"}});
        Application::SetConfigPath(dir.path());
        Application::SetPersistentDataPath(dir.File("data"));
        ::unsetenv("RIGSMITH_SETTINGS");
        Settings::SetFilePath("");
        Settings::ClearOverrides();
        Settings::Reload();
    }
    // Settings and Application keep their state in statics that outlive the fixture, so whatever a
    // test changed has to be undone here. This runs before the members below are destroyed, while
    // the folder still exists.
    void TearDown() override {
        ::unsetenv("RIGSMITH_SETTINGS");
        Settings::SetFilePath("");
        Settings::ClearOverrides();
        Settings::Reload();
        Application::SetConfigPath("");
        Application::SetPersistentDataPath("");
    }
    testing::TempDir dir;
    // Captures the log for the length of one test, so that the counts of warnings and errors
    // belong to that test alone.
    testing::LogCapture logs;
};

TEST_F(ServicesTest, SettingsComeFromOverrideThenFileThenDefault) {
    WriteFile(dir.File("settings.json"),
              R"({"TimeServerHost": "http://127.0.0.1:1", "Extra": 5, "DataBaseURL": "file-db"})");
    // SetUp has already loaded the settings, so a file written afterwards is not seen until this
    // call.
    Settings::Reload();
    // The key is also in the file, which makes the lookups below cover one layer each: DataBaseURL
    // is the override beating the file, TimeServerHost the file beating the default, and
    // IPLookupHost the default alone.
    Settings::Set("DataBaseURL", "override-db");
    EXPECT_EQ(Settings::Get("DataBaseURL"), "override-db");
    EXPECT_EQ(Settings::Get("TimeServerHost"), "http://127.0.0.1:1");
    // The file holds a JSON number under a key that has no default; getting 5 shows that the
    // fallback of 0 was not used.
    EXPECT_EQ(Settings::GetInt("Extra", 0), 5);
    EXPECT_EQ(Settings::Get("IPLookupHost"), "http://127.0.0.1:8480");
    EXPECT_FALSE(Settings::Find("NoSuchSetting").has_value());
    // Every default stays on this machine.
    for (auto& [key, value] : Settings::Defaults()) {
        // Only values with a scheme are checked, so a default that is not an address may hold
        // anything.
        if (value.find("://") != std::string::npos) {
            EXPECT_NE(value.find("://127.0.0.1"), std::string::npos) << key;
        }
    }
}

TEST_F(ServicesTest, SettingsFileChoice) {
    // All three files set the same key to different values, so the value read back tells which
    // file was chosen.
    WriteFile(dir.File("settings.json"), R"({"DataBaseURL": "config-folder"})");
    WriteFile(dir.File("cli.json"), R"({"DataBaseURL": "command-line"})");
    WriteFile(dir.File("env.json"), R"({"DataBaseURL": "environment"})");
    Settings::Reload();
    EXPECT_EQ(Settings::Get("DataBaseURL"), "config-folder");
    // No Reload follows: setting the path must by itself bring in the new file.
    Settings::SetFilePath(dir.File("cli.json"));
    EXPECT_EQ(Settings::Get("DataBaseURL"), "command-line");
    ::setenv("RIGSMITH_SETTINGS", dir.File("env.json").c_str(), 1);
    // The path given by SetFilePath is still in force here, so the environment variable has to win
    // over it once the settings are reloaded.
    Settings::Reload();
    EXPECT_EQ(Settings::Get("DataBaseURL"), "environment");
}

TEST_F(ServicesTest, UnreadableSettingsFileLeavesTheDefaultsAndSaysWhy) {
    // The first text is not JSON at all; the second is valid JSON but an array, which has no named
    // settings. Both must end the same way.
    for (const std::string text : {"{not json", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // Without this the second round would count the first round's warning too and fail the
        // check for exactly one.
        logs.Clear();
        WriteFile(dir.File("settings.json"), text);
        Settings::Reload();
        EXPECT_EQ(Settings::Get("DataBaseURL"), Settings::Defaults().at("DataBaseURL"));
        // Stops the test on a wrong count, because the next check reads element 0.
        ASSERT_EQ(logs.Count(LogType::Warning), 1);
        EXPECT_NE(logs.Texts(LogType::Warning)[0].find(dir.File("settings.json")),
                  std::string::npos);
    }
}

TEST_F(ServicesTest, SecretsAreHiddenWhenShown) {
    Settings::Set("TranslatorApiKey", "s3cr3t");
    Settings::Set("DataBaseURL", "http://127.0.0.1:1");
    struct Case {
        std::string key;
        bool secret;
    };
    // Secrecy is judged from the name alone. "Keyboard" guards against matching too widely: it
    // contains "Key" just as "TranslatorApiKey" does, yet must stay visible.
    for (const auto& c : std::vector<Case>{{"TranslatorApiKey", true},
                                           {"PushToken", true},
                                           {"AdminPassword", true},
                                           {"DataBaseURL", false},
                                           {"Keyboard", false}}) {
        EXPECT_EQ(Settings::IsSecret(c.key), c.secret) << c.key;
    }
    EXPECT_EQ(Settings::Redacted("TranslatorApiKey"), "<hidden>");
    EXPECT_EQ(Settings::Redacted("DataBaseURL"), "http://127.0.0.1:1");
}

// ---- remote configuration

struct ConfigRun {
    std::vector<std::string> steps;
    bool done = false;
};

// Each step starts from the completion of the one before, so the order in run.steps is the order
// of the calls. A failed fetch sets done and skips the activation, leaving two entries instead of
// three. Both arguments are captured by reference and must live until done is set.
void Sequence(RemoteConfigService& rc, ConfigRun& run) {
    rc.SetDefaultsAsync({{"maxLvl", "20"}, {"name", "default"}}, [&rc, &run](bool ok, auto&) {
        run.steps.push_back(ok ? "defaults" : "defaults failed");
        rc.FetchAsync(0, [&rc, &run](bool ok, const std::string& error) {
            run.steps.push_back(ok ? "fetched" : "fetch failed: " + error);
            if (!ok) {
                run.done = true;
                return;
            }
            rc.ActivateAsync([&run](bool ok, auto&) {
                run.steps.push_back(ok ? "activated" : "activate failed");
                run.done = true;
            });
        });
    });
}

TEST_F(ServicesTest, RemoteConfigSources) {
    testing::HttpPeer peer;
    peer.server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"maxLvl": 35, "name": "served"})", "application/json");
    });
    // The request itself succeeds here, so the failure can only come from the body, which is not
    // JSON.
    peer.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>", "text/html");
    });
    peer.Start();

    struct Case {
        std::string name;
        std::string url;
        std::string file;  // "" = none
        bool fetched;
        long long maxLvl;
        std::string text;
    };
    // With neither an address nor a file the fetch still counts as a success and the defaults
    // stay. An unreadable or unreachable source is a failed fetch, and the defaults stay as well.
    const std::vector<Case> cases = {
        {"nothing configured", "", "", true, 20, "default"},
        {"local file", "", R"({"maxLvl": 30, "name": "from file"})", true, 30, "from file"},
        {"unreadable file", "", "{oops", false, 20, "default"},
        {"served", peer.url("/config"), "", true, 35, "served"},
        {"served unreadable", peer.url("/broken"), "", false, 20, "default"},
        {"server away", "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/config", "",
         false, 20, "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Set("RemoteConfigURL", c.url);
        // Drops the file of an earlier case, which would otherwise be there for cases meant to run
        // without one. The result is ignored because there is often nothing to remove.
        std::remove(dir.File("remote-config.json").c_str());
        if (!c.file.empty()) WriteFile(dir.File("remote-config.json"), c.file);
        LocalRemoteConfig rc;
        ConfigRun run;
        Sequence(rc, run);
        // Even the first callback has to wait for Pump, so callers can rely on it never running
        // inside SetDefaultsAsync.
        EXPECT_TRUE(run.steps.empty());  // nothing completes inside the call
        ASSERT_TRUE(Pump([&] { return run.done; }));
        // Two entries is the shortest run, ending in a failed fetch; the check keeps steps[1]
        // below within range.
        ASSERT_GE(run.steps.size(), 2u);
        EXPECT_EQ(run.steps[1] == "fetched", c.fetched) << run.steps[1];
        EXPECT_EQ(rc.GetValue("maxLvl").LongValue(), c.maxLvl);
        EXPECT_EQ(rc.GetValue("name").StringValue(), c.text);
        // An unknown key is no error: it gives a value that does not exist and reads as 0 or as
        // empty text.
        EXPECT_FALSE(rc.GetValue("missing").exists());
        EXPECT_EQ(rc.GetValue("missing").LongValue(), 0);
        EXPECT_EQ(rc.GetValue("missing").StringValue(), "");
    }
}

// A hostile answer nesting 200,000 levels is refused by the parse; it once overflowed the
// stack while its value was written back out as text.
TEST(RemoteConfigAnswerTest, DeepAnswersAreRefusedAndShallowOnesRead) {
    struct Case {
        std::string text;
        bool read;
        std::string value;  // of "v" when read
    };
    // The first text is balanced, so only its depth can get it refused; the second is also never
    // closed. A nested value comes back as compact JSON with its members in their given order (b
    // before a), a string comes back without quotes, and a top-level array is refused because it
    // has no named values.
    const Case cases[] = {
        {R"({"v":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}", false, ""},
        {R"({"v":)" + std::string(100'000, '{') + "}", false, ""},
        {R"({"v":[[1,{"b":2,"a":"x"}]]})", true, R"([[1,{"b":2,"a":"x"}]])"},
        {R"({"v":"text"})", true, "text"},
        {R"([1])", false, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto values = LocalRemoteConfig::ParseValues(c.text, error);
        // The message shows just 30 characters, since the longest text has over 400,000. It is an
        // assertion because the value is read right after.
        ASSERT_EQ(values.has_value(), c.read) << c.text.substr(0, 30) << ": " << error;
        if (c.read) {
            EXPECT_EQ(values->at("v"), c.value);
        } else {
            // A refusal must always come with a reason.
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(ServicesTest, FetchedValuesWaitForTheActivation) {
    WriteFile(dir.File("remote-config.json"), R"({"maxLvl": 30})");
    LocalRemoteConfig rc;
    bool fetched = false;
    rc.SetDefaultsAsync({{"maxLvl", "20"}}, {});
    rc.FetchAsync(0, [&](bool, auto&) { fetched = true; });
    ASSERT_TRUE(Pump([&] { return fetched; }));
    // The fetch has read 30 from the file, but readers keep seeing the default of 20 until
    // ActivateAsync has completed.
    EXPECT_EQ(rc.GetValue("maxLvl").LongValue(), 20);
    bool activated = false;
    rc.ActivateAsync([&](bool, auto&) { activated = true; });
    ASSERT_TRUE(Pump([&] { return activated; }));
    EXPECT_EQ(rc.GetValue("maxLvl").LongValue(), 30);
}

TEST(ConfigValueTest, Numbers) {
    // The whole text has to be a number: "7 " gives 0 because of the trailing space. Fractions are
    // cut off, so 12.9 gives 12, and 1e400, too large for a double, gives 0.
    const std::vector<std::pair<std::string, long long>> cases = {
        {"42", 42}, {"-1", -1}, {"12.9", 12}, {"abc", 0}, {"", 0}, {"1e400", 0}, {"7 ", 0},
    };
    for (auto& [text, value] : cases) EXPECT_EQ(ConfigValue(text).LongValue(), value) << text;
}

// ---- games services

TEST_F(ServicesTest, SignInOutcomesFollowTheSetting) {
    struct Case {
        std::string mode;
        bool silent;
        bool success;
    };
    const std::vector<Case> cases = {
        {"always", true, true},       {"always", false, true}, {"interactive", true, false},
        {"interactive", false, true}, {"never", true, false},  {"never", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode + (c.silent ? " silent" : " dialog"));
        Settings::Set("GamesServicesSignIn", c.mode);
        // A new object for each case, so that neither the signed-in state nor the dialog count
        // carries over.
        LocalGamesServices gs;
        // Stays empty until the callback runs, which tells "not answered yet" apart from "answered
        // with false".
        std::optional<bool> outcome;
        gs.Authenticate(c.silent, [&](bool ok) { outcome = ok; });
        EXPECT_FALSE(outcome.has_value());
        ASSERT_TRUE(Pump([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, c.success);
        EXPECT_EQ(gs.IsAuthenticated(), c.success);
        EXPECT_EQ(gs.UserId().empty(), !c.success);
        // The dialog depends only on the silent flag: "never" without silent still shows one and
        // then fails.
        EXPECT_EQ(gs.dialogsShown(), c.silent ? 0 : 1);
    }
}

TEST_F(ServicesTest, TheLocalProfileIdIsKeptBetweenRuns) {
    std::string first;
    // Each round makes its own object to stand for a new run, so the id can only match if it is
    // kept outside the object.
    for (int run = 0; run < 2; ++run) {
        LocalGamesServices gs;
        bool done = false;
        gs.Authenticate(true, [&](bool) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        if (run == 0)
            first = gs.UserId();
        else
            EXPECT_EQ(gs.UserId(), first);
    }
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(first.rfind("local-", 0), 0u);
    // An id given in the settings takes precedence over the one kept from the runs above.
    Settings::Set("GamesServicesPlayerId", "player-7");
    LocalGamesServices gs;
    bool done = false;
    gs.Authenticate(true, [&](bool) { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(gs.UserId(), "player-7");
    EXPECT_EQ(gs.PlatformName(), "Local");
}

// ---- device and browser

TEST_F(ServicesTest, LanguageCodeFromTheLocale) {
    const char* saved[3];
    const char* vars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The pointers from getenv may no longer be valid after setenv, so the text is copied here;
    // afterwards the pointers only tell whether a variable was set at all.
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(vars[i]);
        if (saved[i]) keep[i] = saved[i];
    }
    struct Case {
        std::string lcAll, lang, code;
    };
    // LC_ALL wins over LANG, and the part before the underscore is the code: uk_UA.UTF-8 gives uk.
    // C, POSIX and no locale at all name no language and give en.
    for (const auto& c : std::vector<Case>{{"", "de_DE.UTF-8", "de"},
                                           {"uk_UA.UTF-8", "de_DE.UTF-8", "uk"},
                                           {"", "C.UTF-8", "en"},
                                           {"", "", "en"},
                                           {"", "POSIX", "en"}}) {
        ::unsetenv("LC_MESSAGES");
        // An empty entry in the table means the variable is unset, not set to empty text.
        c.lcAll.empty() ? ::unsetenv("LC_ALL") : ::setenv("LC_ALL", c.lcAll.c_str(), 1);
        c.lang.empty() ? ::unsetenv("LANG") : ::setenv("LANG", c.lang.c_str(), 1);
        EXPECT_EQ(Device::languageCode(), c.code) << c.lcAll << "/" << c.lang;
    }
    // Variables that were unset before are unset again. The checks above do not stop the test when
    // they fail, so this is reached in any case.
    for (int i = 0; i < 3; ++i)
        saved[i] ? ::setenv(vars[i], keep[i].c_str(), 1) : ::unsetenv(vars[i]);
}

TEST_F(ServicesTest, ReachabilitySetting) {
    Settings::Set("NetworkReachable", "false");
    EXPECT_FALSE(Device::IsReachable());
    Settings::Set("NetworkReachable", "true");
    EXPECT_TRUE(Device::IsReachable());
}

TEST_F(ServicesTest, BrowserOpensOnlyWebAddresses) {
    // The recorded list is static, so it is cleared before the cases and again after them.
    SystemBrowser::SetRecording(true);
    SystemBrowser::ClearRecorded();
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme is matched without regard to case. A space or a line break anywhere, a missing
    // host, another scheme or a leading dash each get the address refused.
    const std::vector<Case> cases = {
        {"https://127.0.0.1/store?id=1&x=2", true},
        {"HTTP://127.0.0.1/a", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://127.0.0.1/a b", false},
        {"https://127.0.0.1/a\n--x", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemBrowser::Open(c.url), c.opened) << c.url;
    EXPECT_EQ(SystemBrowser::Recorded(),
              (std::vector<std::string>{"https://127.0.0.1/store?id=1&x=2", "HTTP://127.0.0.1/a"}));
    // One error for each refusal: nine cases, less the two that open.
    EXPECT_EQ(logs.Count(LogType::Error), 7);
    SystemBrowser::SetRecording(false);
    SystemBrowser::ClearRecorded();
}

}  // namespace
}  // namespace rig
