/*
 * Checks which language the game starts in and which texts are in force: the document shipped in
 * the resources, the copy stored in the player prefs, or the one downloaded from a local HTTP
 * peer. A test sets the peer's answers, the locale and the prefs, starts the service from a
 * template and pumps until the peer has been asked. Reset stands for a restart: it drops the
 * service and the static state but leaves the prefs, so a second start finds what the first one
 * stored. The label tests add a panel whose texts follow the chosen language.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/core/base/CoreComponents.h"
#include "game/core/localization/LanguageChanger.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/localization/OnlineLocalization.h"
#include "game/core/tests/OnlineFixture.h"
#include "game/setup/GameSetup.h"
#include "services/Http.h"
#include "services/PlayerPrefs.h"

namespace coretest {
namespace {

// The shipped document of the tests: English and French, two keys each.
constexpr const char* kShipped =
    R"({"en": {"hello": "Hello", "bye": "Goodbye"}, "fr": {"hello": "Bonjour", "bye": "Au revoir"}})";
// It has the same languages and keys as kShipped but no text in common with it, so a single lookup
// tells which document is in force.
constexpr const char* kOnline =
    R"({"en": {"hello": "Hello there", "bye": "Bye"}, "fr": {"hello": "Salut", "bye": "Ciao"}})";

// Sets an environment variable for the life of the object.
class EnvScope {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // variable that was not set leaves old_ without a value, and the destructor then removes it
    // instead of setting it to an empty text.
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~EnvScope() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class LocalizationTest : public OnlineTest {
protected:
    // The base goes first because dir and peer are used below. Reset drops what an earlier test in
    // the same process left in the statics, and the shipped file has to be in place before a test
    // starts the service.
    void SetUp() override {
        OnlineTest::SetUp();
        GameSetup::Register();
        Reset();
        oldRoot = rig::Resources::Root();
        rig::Resources::SetRoot(dir->path());
        WriteShipped(kShipped);
        rig::Settings::Set("LocalizationStorageHost", peer.url());
        rig::Settings::Set("LocalizationBucket", "bucket");
    }
    void TearDown() override {
        rig::Resources::SetRoot(oldRoot);
        OnlineTest::TearDown();
        Reset();
    }
    // A new run: the service object goes and the process-wide state is forgotten.
    static void Reset() {
        // There may be no service, as when SetUp calls this before a test has started one. The
        // player prefs are not touched: what one start stored is what the next one reads, and a
        // test that wants a first start deletes the key itself.
        if (LanguagesService* service = LanguagesService::instance())
            rig::Object::DestroyImmediate(service->gameObject());
        LanguagesService::ResetState();
        OnlineLocalization::ResetState();
        LanguageChanger::OnLanguageChange = nullptr;
    }
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before a service can read it. An existing file is overwritten.
    void WriteShipped(const std::string& text) {
        std::ofstream(dir->File("Languages.json")) << text;
    }
    void ConfigurePeer() override {
        // One route serves both requests: with an alt parameter it answers with the document,
        // without one with the metadata. The two members are read when a request arrives, so tests
        // set them before StartService. The counters tell whether the document was fetched at all.
        peer.server().Get(R"(/v0/b/bucket/o/(.*))",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              if (req.has_param("alt")) {
                                  Count("content");
                                  res.set_content(content, "application/json");
                              } else {
                                  Count("metadata");
                                  res.set_content(metadata, "application/json");
                              }
                          });
    }
    // The service as the loading scene holds it: English first, then French.
    LanguagesService* StartService() {
        rig::Json doc = rig::Json::parse(R"({"name": "LanguagesService", "components": [
            {"type": "LanguagesService", "languages": [
              {"nativeLanguageName": "English", "shortName": "en", "language": 10},
              {"nativeLanguageName": "Français", "shortName": "fr", "language": 14}]}]})");
        templ = rig::Templates::FromJson(doc, "test");
        // The service has done its start when Instantiate returns, and tests read the language and
        // texts right after it without a frame. The order of the list matters: ActiveLanguage
        // stores an index into it, 0 for English and 1 for French.
        rig::GameObject* go = rig::GameObject::Instantiate(templ);
        return go->GetComponent<LanguagesService>();
    }
    // Runs frames until the refresh has asked for the metadata and had time to finish.
    void AwaitRefresh(int metadataHits) {
        // The count is the total for the test, not for one start, so callers add to what has been
        // seen. The second pump waits on a condition that never holds and so uses up its 0.3 s: a
        // download that should not happen gets time to show in the counters.
        ASSERT_TRUE(Pump([&] { return Hits("metadata") >= metadataHits; }));
        Pump([] { return false; }, 0.3);
    }

    std::string oldRoot;
    rig::GameObject* templ = nullptr;
    // The game stores this hash as it stands. It need not be computed from content, so "abc"
    // serves as a plain mark of the version.
    std::string metadata = R"({"name": "Localizations/production.json", "md5Hash": "abc"})";
    std::string content = kOnline;
};

TEST_F(LocalizationTest, TheLanguageComesFromTheStoredIndexElseTheDevice) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        const char* locale;
        GameLanguage expected;
        int storedAfter;
    };
    // A stored index must lie within the two entries: 2 and -1 are dropped and the device's
    // language is used. The region of the locale plays no part, so fr_CA gives French, and a
    // language that is not in the list falls back to English.
    const Case cases[] = {
        {"stored_french", 1, "en_US.UTF-8", GameLanguage::French, 1},
        {"stored_english", 0, "fr_FR.UTF-8", GameLanguage::English, 0},
        {"stored_out_of_range", 2, "fr_FR.UTF-8", GameLanguage::French, 1},
        {"stored_negative", -1, "en_GB.UTF-8", GameLanguage::English, 0},
        {"device_french", std::nullopt, "fr_CA.UTF-8", GameLanguage::French, 1},
        {"device_not_offered", std::nullopt, "de_DE.UTF-8", GameLanguage::English, 0},
        {"device_unknown", std::nullopt, "xx_XX", GameLanguage::English, 0},
        {"device_plain_C", std::nullopt, "C", GameLanguage::English, 0},
    };
    // The environment is changed only while no transfer runs: the network thread reads it
    // (curl looks up proxies), and setenv beside a getenv on another thread is a crash.
    auto awaitNoTransfers = [this] {
        ASSERT_TRUE(Pump([] { return rig::Http::InFlight() == 0; }));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        awaitNoTransfers();
        EnvScope locale("LC_ALL", c.locale);
        rig::PlayerPrefs::DeleteKey("ActiveLanguage");
        if (c.stored) rig::PlayerPrefs::SetInt("ActiveLanguage", *c.stored);
        LanguagesService* service = StartService();
        EXPECT_EQ(service->activeLanguage, c.expected);
        // The index is written back even when the device decided. No case expects the default of
        // -7, so a missing key cannot pass.
        EXPECT_EQ(rig::PlayerPrefs::GetInt("ActiveLanguage", -7), c.storedAfter);
        // The second wait covers the end of the pass, where the destructor of locale writes the
        // environment again.
        awaitNoTransfers();
        Reset();
    }
}

TEST_F(LocalizationTest, TheDeviceLanguageNamesMatchTheGameLanguages) {
    EXPECT_EQ(LanguagesService::SysToGameLanguages("French"), GameLanguage::French);
    EXPECT_EQ(LanguagesService::SysToGameLanguages("Hungarian"), GameLanguage::Hungarian);
    // A name the game does not know becomes English, while "Unknown" has a value of its own and
    // keeps it.
    EXPECT_EQ(LanguagesService::SysToGameLanguages("Klingon"), GameLanguage::English);
    EXPECT_EQ(LanguagesService::SysToGameLanguages("Unknown"), GameLanguage::Unknown);
}

TEST_F(LocalizationTest, TranslateByKeyBeforeLoadingForMissingKeysAndAfter) {
    EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "LANGUAGE NOT LOADED");
    metadata = "unreachable";  // no online document
    EnvScope locale("LC_ALL", "en_US.UTF-8");
    StartService();
    EXPECT_TRUE(LanguagesService::LanguageLoaded());
    EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Hello");
    // The logs are cleared so that the list compared below holds the warning of this one lookup. A
    // missing key comes back as it is.
    logs->Clear();
    EXPECT_EQ(LanguageTranslator::TranslateByKey("nothingHere"), "nothingHere");
    EXPECT_EQ(logs->Texts(rig::LogType::Warning),
              std::vector<std::string>{
                  " Translation key (nothingHere) is not found: [LANGUAGE: English]"});
}

// generated counts how often a table is put in force: once for the shipped one during the start,
// once for the download, and once for the stored one after Reset. It stays at 3 when the refresh
// finds the same hash.
TEST_F(LocalizationTest, FirstStartStoresTheShippedDocumentThenTheDownloadedOne) {
    EnvScope locale("LC_ALL", "fr_FR.UTF-8");
    int generated = 0;
    LanguagesService::generateTranslations = [&] { ++generated; };
    StartService();
    // The shipped table is in force before the service's start returns.
    EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Bonjour");
    EXPECT_TRUE(logs->Contains("LOADED ONLINE LOCALIZATION FOR HASH: "));
    EXPECT_EQ(generated, 1);
    ASSERT_TRUE(Pump([] { return LanguageTranslator::TranslateByKey("hello") == "Salut"; }));
    EXPECT_EQ(generated, 2);
    EXPECT_EQ(OnlineLocalization::LoadOrInit().hash, "abc");
    const std::string stored = rig::PlayerPrefs::GetString("OnlineLocalization");
    EXPECT_NE(stored.find("\"hash\":\"abc\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("Salut"), std::string::npos) << stored;
    EXPECT_EQ(stored.rfind("{\"version\":0,\"languages\":", 0), 0u) << stored;

    // The next start sets the stored table at once and downloads nothing while the hash
    // is the same.
    Reset();
    LanguagesService::generateTranslations = [&] { ++generated; };
    StartService();
    EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Salut");
    EXPECT_EQ(generated, 3);
    // This is the second metadata request of the test; content still stands at 1 because the hash
    // matches the stored one.
    AwaitRefresh(2);
    EXPECT_EQ(Hits("content"), 1);
    EXPECT_EQ(generated, 3);
}

// Offline, a returning player's stored copy of the shipped document is written again only
// when the shipped document changed; the texts are in force on every start either way.
TEST_F(LocalizationTest, ARestartRewritesTheStoredShippedCopyOnlyWhenItChanged) {
    struct Case {
        const char* name;
        std::string shippedOnRestart;
        const char* hello;
        bool rewritten;
        bool respelt = true;  // the stored copy spelt with other spacing before the restart
        // When set, the stored copy is replaced by this before the restart.
        const char* storedBefore = nullptr;
        // The note of what the stored copy was written from is gone (an older game wrote it).
        bool noteForgotten = false;
    };
    // A rewrite shows by its spelling: in same_document the extra space has to survive. The note
    // alone does not decide, because damaged_copy and outdated_copy are replaced although the
    // shipped document and the note are unchanged. same_text_without_note keeps its record and
    // gets its note back.
    const Case cases[] = {
        {"same_document", kShipped, "Bonjour", false},
        {"same_text", kShipped, "Bonjour", false, false},
        {"new_document",
         R"({"en": {"hello": "Hi", "bye": "Goodbye"}, "fr": {"hello": "Coucou", "bye": "Au revoir"}})",
         "Coucou", true},
        {"new_document_same_spelling",
         R"({"en": {"hello": "Hi", "bye": "Goodbye"}, "fr": {"hello": "Salut", "bye": "Au revoir"}})",
         "Salut", true, false},
        {"same_text_without_note", kShipped, "Bonjour", false, false, nullptr, true},
        {"damaged_copy", kShipped, "Bonjour", true, false, R"({"version":0,"languages":{"en":)"},
        {"outdated_copy", kShipped, "Bonjour", true, false,
         R"({"version":0,"languages":{"en":{"hello":"Hi"},"fr":{"hello":"Vieux"}},"hash":""})"},
    };
    metadata = "unreachable";  // no online document
    EnvScope locale("LC_ALL", "fr_FR.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        rig::PlayerPrefs::DeleteKey("OnlineLocalization");  // a first start
        WriteShipped(kShipped);
        int asked = Hits("metadata");
        StartService();
        // Waiting here keeps the first start's refresh apart from the edits to the prefs below.
        AwaitRefresh(asked + 1);
        // The same record spelt with other spacing: a rewrite would spell it as the game does.
        std::string stored = rig::PlayerPrefs::GetString("OnlineLocalization");
        ASSERT_EQ(stored.rfind("{\"version\":0,", 0), 0u) << stored;
        if (c.respelt) stored.insert(1, " ");
        if (c.storedBefore) stored = c.storedBefore;
        if (c.respelt || c.storedBefore) {
            ASSERT_TRUE(rig::PlayerPrefs::SetString("OnlineLocalization", stored));
        }
        if (c.noteForgotten) {
            ASSERT_TRUE(rig::PlayerPrefs::DeleteKey("OnlineLocalization.Shipped"));
        }

        Reset();
        WriteShipped(c.shippedOnRestart);
        asked = Hits("metadata");
        StartService();
        EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), c.hello);
        const std::string after = rig::PlayerPrefs::GetString("OnlineLocalization");
        EXPECT_EQ(after != stored, c.rewritten) << after;
        // Rewritten or left alone, the record must hold the text in force; for outdated_copy that
        // is Bonjour in place of Vieux.
        EXPECT_NE(after.find(c.hello), std::string::npos) << after;
        EXPECT_TRUE(rig::PlayerPrefs::HasKey("OnlineLocalization.Shipped"));
        AwaitRefresh(asked + 1);
    }
}

// With no storage host where the game runs, the shipped texts are used and the game says so
// once a run, as one plain line, however often the texts are refreshed.
TEST_F(LocalizationTest, AStorageThatIsNotThereIsSaidOnceARunInOnePlainLine) {
    rig::testing::HttpPeer gone;
    gone.Start();
    const std::string address = gone.url();
    gone.Stop();  // nothing listens on its port any more
    rig::Settings::Set("LocalizationStorageHost", address);
    auto said = [&] {
        int n = 0;
        for (const auto& line : logs->Lines())
            if (line.text.find("The localization storage cannot be reached") != std::string::npos)
                ++n;
        return n;
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Reset();
        StartService();
        EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Hello");
        // The line is awaited on the first start alone. The second start has none to wait for, so
        // it just lets 0.3 s pass, in which a repeat would be logged. The mark that it has been
        // said must therefore outlive Reset.
        if (start == 0) {
            ASSERT_TRUE(Pump([&] { return said() > 0; }));
        }
        Pump([] { return false; }, 0.3);
    }
    EXPECT_EQ(said(), 1);
    for (const auto& line : logs->Lines()) {
        if (line.text.find("cannot be reached") == std::string::npos) continue;
        EXPECT_EQ(line.type, rig::LogType::Log);
        EXPECT_NE(line.text.find("the game goes on with its shipped texts"), std::string::npos)
            << line.text;
    }
    EXPECT_EQ(logs->Count(rig::LogType::Error), 0);
    EXPECT_EQ(logs->Count(rig::LogType::Exception), 0);
}

TEST_F(LocalizationTest, AnUnsoundDownloadReplacesNothing) {
    struct Case {
        const char* name;
        std::string content;
        const char* why;
    };
    // The first 40 characters of kOnline end at the opening quote of "Bye", inside a string. The
    // last two cases are well-formed but incomplete: a download that lacks a language or a key of
    // the shipped document is refused as a whole.
    const Case cases[] = {
        {"not_json", "<html>Service unavailable</html>", "not JSON"},
        {"truncated", std::string(kOnline).substr(0, 40), "not JSON"},
        {"not_tables", R"({"en": "Hello", "fr": "Salut"})", "is not a table"},
        {"text_not_string", R"({"en": {"hello": 5, "bye": "x"}, "fr": {"hello": "a", "bye": "b"}})",
         "is not a string"},
        {"language_missing", R"({"en": {"hello": "Hi", "bye": "Bye"}})", "no table \"fr\""},
        {"key_missing", R"({"en": {"hello": "Hi", "bye": "Bye"}, "fr": {"hello": "Salut"}})",
         "no text for \"bye\""},
    };
    EnvScope locale("LC_ALL", "fr_FR.UTF-8");
    int metadataHits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // With the stored copy gone, each case starts from the shipped texts and the download is
        // tried again, although the peer's hash is the same.
        rig::PlayerPrefs::DeleteKey("OnlineLocalization");
        content = c.content;
        logs->Clear();
        StartService();
        AwaitRefresh(++metadataHits);
        EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Bonjour");
        EXPECT_EQ(OnlineLocalization::LoadOrInit().hash, "");
        EXPECT_EQ(rig::PlayerPrefs::GetString("OnlineLocalization").find("Salut"),
                  std::string::npos);
        EXPECT_TRUE(logs->Contains(c.why));
    }

    // A good online copy stays when a later broken one arrives under a new hash.
    Reset();
    content = kOnline;
    StartService();
    ASSERT_TRUE(Pump([] { return OnlineLocalization::LoadOrInit().hash == "abc"; }));
    Reset();
    // The hash has to differ from the stored one, or the broken content would not be asked for at
    // all.
    metadata = R"({"md5Hash": "def"})";
    content = "{\"en\": {";
    StartService();
    // The six cases made six metadata requests, the good start made the seventh, and this start
    // makes the eighth.
    AwaitRefresh(metadataHits + 2);
    EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Salut");
    // Texts and hash stay together: "def" is not stored for a document that was refused.
    EXPECT_EQ(OnlineLocalization::LoadOrInit().hash, "abc");
}

TEST_F(LocalizationTest, AMetadataAnswerWithoutAHashChangesNothing) {
    EnvScope locale("LC_ALL", "en_US.UTF-8");
    // The answers are no JSON, JSON that is not an object, a hash that is not a string, and an
    // object without a hash. None leads to a request for the content, so its counter stays 0 over
    // all passes.
    for (const char* answer : {"not json", "[]", R"({"md5Hash": 12})", R"({"size": "3"})"}) {
        SCOPED_TRACE(answer);
        Reset();
        metadata = answer;
        const int before = Hits("metadata");
        StartService();
        AwaitRefresh(before + 1);
        EXPECT_EQ(Hits("content"), 0);
        EXPECT_EQ(LanguageTranslator::TranslateByKey("hello"), "Hello");
    }
}

// Labels of the three kinds on one canvas.
class TranslatedLabelsTest : public LocalizationTest {
protected:
    // Item is inactive and serves as the pattern for the entries that LanguageChanger puts into
    // Languages/Content, one for each language of the service. With run set to false no frame
    // passes after the panel is created.
    void Build(bool run = true) {
        rig::Json doc = rig::Json::parse(R"({"name": "Panel", "rect": {}, "children": [
            {"name": "Label", "rect": {}, "components": [{"type": "Text", "text": "design"},
              {"type": "LanguageTranslator", "key": "hello"}]},
            {"name": "Unknown", "rect": {}, "components": [{"type": "Text", "text": "kept"},
              {"type": "LanguageTranslator", "key": "noSuchKey"}]},
            {"name": "Field", "rect": {}, "components": [
              {"type": "InputField", "placeholder": {"ref": "Field/Hint"}, "textComponent": {"ref": "Field/Typed"}},
              {"type": "LanguageTranslator", "key": "bye", "translationObjectType": 2}],
             "children": [{"name": "Hint", "rect": {}, "components": [{"type": "Text", "text": "hint"}]},
                          {"name": "Typed", "rect": {}, "components": [{"type": "Text"}]}]},
            {"name": "Languages", "rect": {}, "components": [
              {"type": "LanguageChanger", "ItemPrefab": {"ref": "Item"}, "Content": {"ref": "Languages/Content"}}],
             "children": [{"name": "Content", "rect": {}}]},
            {"name": "Item", "active": false, "rect": {}, "components": [
              {"type": "Image"}, {"type": "Button"},
              {"type": "LanguageButton", "DefaultColor": "#FFFFFFFF", "ActiveColor": "#FF0000FF",
               "button": {"ref": "Item"}, "text": {"ref": "Item/Text"}}],
             "children": [{"name": "Text", "rect": {}, "components": [{"type": "Text"}]}]}]})");
        panelTemplate = rig::Templates::FromJson(doc, "test");
        panel = rig::GameObject::Instantiate(panelTemplate);
        if (run) Frames(1);
    }
    // The path is relative to the panel and must exist, since the result of Find is used without a
    // check. Inactive children are found too, which the test of the hidden label relies on.
    rig::Text* Label(const std::string& path) {
        return panel->transform()->Find(path)->gameObject()->GetComponent<rig::Text>();
    }
    rig::GameObject* Item(int i) {
        return panel->transform()->Find("Languages/Content")->GetChild(i)->gameObject();
    }
    rig::GameObject* panelTemplate = nullptr;
    rig::GameObject* panel = nullptr;
};

TEST_F(TranslatedLabelsTest, LabelsFollowTheLanguageChosenOnThePanel) {
    metadata = "offline";
    EnvScope locale("LC_ALL", "en_US.UTF-8");
    StartService();
    Build();
    EXPECT_EQ(Label("Label")->text(), "Hello");
    // For a missing key a label keeps its design text, unlike TranslateByKey, which returns the
    // key.
    EXPECT_EQ(Label("Unknown")->text(), "kept");
    EXPECT_EQ(Label("Field/Hint")->text(), "Goodbye");
    auto* field = panel->transform()->Find("Field")->gameObject()->GetComponent<rig::InputField>();
    // The translator on the field writes to the placeholder; what the player typed must survive a
    // change of language.
    field->SetText("typed by the player");

    // Two items named in their languages; the active one cannot be pressed again.
    ASSERT_EQ(panel->transform()->Find("Languages/Content")->childCount(), 2);
    EXPECT_EQ(Item(1)->transform()->Find("Text")->gameObject()->GetComponent<rig::Text>()->text(),
              "Français");
    EXPECT_FALSE(Item(0)->GetComponent<rig::Button>()->interactable());
    EXPECT_TRUE(Item(1)->GetComponent<rig::Button>()->interactable());

    // A hidden label is left alone and catches up when shown again.
    panel->transform()->Find("Label")->gameObject()->SetActive(false);
    int changes = 0;
    LanguageChanger::OnLanguageChange = [&] { ++changes; };
    // Invoke runs the click handlers directly, and the texts, the stored index and the buttons are
    // checked with no frame in between.
    Item(1)->GetComponent<rig::Button>()->onClick.Invoke();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(LanguagesService::instance()->activeLanguage, GameLanguage::French);
    EXPECT_EQ(rig::PlayerPrefs::GetInt("ActiveLanguage"), 1);
    EXPECT_EQ(Label("Label")->text(), "Hello");
    EXPECT_EQ(Label("Field/Hint")->text(), "Au revoir");
    EXPECT_EQ(field->text(), "typed by the player");
    EXPECT_EQ(LanguageTranslator::TranslateByKey("bye"), "Au revoir");
    EXPECT_FALSE(Item(1)->GetComponent<rig::Button>()->interactable());
    EXPECT_TRUE(Item(0)->GetComponent<rig::Button>()->interactable());
    panel->transform()->Find("Label")->gameObject()->SetActive(true);
    EXPECT_EQ(Label("Label")->text(), "Bonjour");

    // An index beyond the list selects the first entry.
    panel->transform()->Find("Languages")->gameObject()->GetComponent<LanguageChanger>()->Change(9);
    EXPECT_EQ(rig::PlayerPrefs::GetInt("ActiveLanguage"), 0);
    EXPECT_EQ(Label("Label")->text(), "Hello");
}

// No service is started, so there is no table when the panel is built. SetTable by itself updates
// labels that already exist, without a frame.
TEST_F(TranslatedLabelsTest, LabelsKeepTheirDesignTextUntilALanguageIsLoaded) {
    Build(false);
    EXPECT_EQ(Label("Label")->text(), "design");
    LanguageTranslator::SetTable({{"hello", "Hi"}});
    EXPECT_EQ(Label("Label")->text(), "Hi");
}

}  // namespace
}  // namespace coretest
