/*
 * Checks the shipped JSON assets against the engine that loads them and against the text of the
 * game's own source. One test runs templates, scenes and animation clips through the engine's
 * readers; the others collect names from the code or the assets and look for their counterparts on
 * the other side. Both sides are located from the resource root: the assets below it and the code
 * in the folder "game" beside it, so the source tree must be on disk when the tests run. The
 * source scans see only names written as string literals inside the matched calls. Several tests
 * also demand a minimum count, so a pattern or folder that stops matching fails instead of passing
 * with nothing checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Animation.h"
#include "game/core/ui/PrefabsController.h"
#include "game/setup/GameSetup.h"

namespace coretest {
namespace {

namespace fs = std::filesystem;

// Resource paths (without ".json") of every JSON file under a folder of the assets.
std::vector<std::string> AssetsUnder(const std::string& folder) {
    std::vector<std::string> out;
    fs::path root = fs::path(rig::Resources::Root());
    // The directory iterator throws on a missing folder, so that case returns an empty list.
    // Callers that depend on files being there check the result or a count.
    if (!fs::exists(root / folder)) return out;
    // The result has the form Parse() takes: a file Prefabs/Shop/Item.json below the root becomes
    // "Prefabs/Shop/Item", with forward slashes on every platform.
    for (auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), root).replace_extension("").generic_string());
    // Directory iteration has no fixed order; sorting keeps the order of failures the same on
    // every machine.
    std::sort(out.begin(), out.end());
    return out;
}

rig::Json Parse(const std::string& path) {
    auto text = rig::Resources::LoadText(path);
    // Exceptions are turned off, so text that is not JSON comes back as a discarded value. Such a
    // value is neither object nor array: the recursive collectors below pass over it silently, and
    // a test that cares must ask is_discarded() itself.
    return rig::Json::parse(text.value_or(""), nullptr, false);
}

// Clip names that templates and scenes name in Animation components.
void CollectClipNames(const rig::Json& obj, std::set<std::string>& out) {
    // A component can name its clips in the list "clips", in the single "clip", or in both; the
    // set merges repeats. The recursion goes into every value, so components are found at any
    // nesting depth without knowledge of the document's layout.
    if (obj.is_object()) {
        if (obj.value("type", std::string()) == "Animation") {
            for (auto& c : obj.value("clips", rig::Json::array()))
                if (c.is_string()) out.insert(c.get<std::string>());
            if (obj.contains("clip") && obj["clip"].is_string() &&
                !obj["clip"].get<std::string>().empty())
                out.insert(obj["clip"].get<std::string>());
        }
        for (auto& [k, v] : obj.items()) CollectClipNames(v, out);
    } else if (obj.is_array()) {
        for (auto& v : obj) CollectClipNames(v, out);
    }
}

class AssetsTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The order matters: the cache is emptied after the registration, so templates are built
        // anew with the game's types in place. TearDown empties it again, so nothing built here is
        // left for the next test.
        GameSetup::Register();  // as the game does: part models are 3D templates
        rig::Templates::ClearCache();
    }
    void TearDown() override {
        rig::Templates::ClearCache();
        WorldTest::TearDown();
    }
};

// Works in three passes: templates, scenes, then clips. The first two gather the clip names in
// use, the third gathers the clip files, and the final loop compares them. A file that is not JSON
// ends the test at once, while other problems are reported and the loop goes on, so one run lists
// as many as possible.
TEST_F(AssetsTest, EveryTemplateSceneAndClipReadsWithoutProblems) {
    std::set<std::string> clipNames;
    auto templates = AssetsUnder("Prefabs");
    EXPECT_FALSE(templates.empty());
    for (const std::string& path : templates) {
        rig::Json doc = Parse(path);
        ASSERT_FALSE(doc.is_discarded()) << path << " is not JSON";
        // Each file gets its own report. Its errors are listed apart from the null check because a
        // template can be returned and still have errors recorded.
        rig::LoadReport report;
        EXPECT_NE(rig::Templates::FromJson(doc, path, &report), nullptr) << path;
        for (auto& e : report.errors) ADD_FAILURE() << e;
        CollectClipNames(doc, clipNames);
    }
    for (const std::string& path : AssetsUnder("Scenes")) {
        rig::Json doc = Parse(path);
        ASSERT_FALSE(doc.is_discarded()) << path << " is not JSON";
        rig::LoadReport report;
        EXPECT_TRUE(rig::Templates::BuildScene(doc, path, &report)) << path;
        for (auto& e : report.errors) ADD_FAILURE() << e;
        CollectClipNames(doc, clipNames);
    }
    std::set<std::string> clipFiles;
    for (const std::string& path : AssetsUnder("Animations")) {
        // Components name clips relative to the folder, so the prefix is cut off:
        // "Animations/UI/Fade" is stored as "UI/Fade". Without this the comparison at the end
        // would match nothing.
        std::string name = path.substr(std::string("Animations/").size());
        clipFiles.insert(name);
        rig::Json doc = Parse(path);
        ASSERT_FALSE(doc.is_discarded()) << path << " is not JSON";
        std::vector<std::string> errors;
        auto clip = rig::AnimationClip::FromJson(doc, name, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        ASSERT_TRUE(clip) << path;
        // Events name the method to call as text, so renaming a method in C++ leaves the clip
        // behind without a compile error. The check asks whether the method exists at all, not
        // whether the animated object has it.
        for (auto& ev : clip->events)
            EXPECT_TRUE(rig::Methods::Exists(ev.functionName))
                << path << ": no component has the method " << ev.functionName;
        // Float tracks name a component type and one of its fields as text, so both are looked up
        // in the type registry. Tracks of other properties are not checked here.
        for (auto& tr : clip->tracks)
            if (tr.property == rig::AnimProperty::Float) {
                const auto* type = rig::ComponentTypes::Find(tr.component);
                // Must be an ASSERT, since the next line dereferences the type.
                ASSERT_NE(type, nullptr) << path << ": no component type " << tr.component;
                auto fields = type->fields();
                EXPECT_NE(std::find(fields.begin(), fields.end(), tr.field), fields.end())
                    << path << ": " << tr.component << " has no field " << tr.field;
            }
    }
    // Checked in one direction only: a name in use needs a file, but a file that nothing names is
    // accepted.
    for (const std::string& name : clipNames)
        EXPECT_TRUE(clipFiles.count(name)) << "no clip asset Animations/" << name;
}

// The text of every source file of the game's code (not its tests), by file name.
std::vector<std::pair<std::string, std::string>> GameSources() {
    std::vector<std::pair<std::string, std::string>> out;
    fs::path game = fs::path(rig::Resources::Root()).parent_path() / "game";
    for (auto& e : fs::recursive_directory_iterator(game)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        // Compares whole path parts below "game", at any depth: "core/tests/A.cpp" is left out,
        // "core/tests.cpp" is kept. Because the path is relative to "game", a checkout that itself
        // lies under a folder called "tests" does not lose all its sources.
        bool inTests = false;
        for (auto& part : fs::relative(e.path(), game))
            if (part == "tests") inTests = true;
        if (inTests) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        out.emplace_back(fs::relative(e.path(), game.parent_path()).generic_string(), text.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every chain of names, one to four objects deep, that starts at any object of the
// document: "Window", "Window/Close", "Window/Close/Label", ...
void CollectChildPaths(const rig::Json& obj, std::set<std::string>& out) {
    if (obj.is_array()) {
        for (auto& v : obj) CollectChildPaths(v, out);
        return;
    }
    if (!obj.is_object()) return;
    // Adds the chain that starts at one object and follows its children. An object without a
    // string name ends its branch, as no path could be written through it. The recursion needs
    // std::function because a lambda cannot refer to itself by name.
    std::function<void(const rig::Json&, const std::string&, int)> down =
        [&](const rig::Json& n, const std::string& prefix, int depth) {
            if (!n.is_object() || !n.contains("name") || !n["name"].is_string()) return;
            std::string path = prefix.empty() ? n["name"].get<std::string>()
                                              : prefix + "/" + n["name"].get<std::string>();
            out.insert(path);
            // The root counts as depth 1, so a chain stops at four names. This bounds the set; a
            // literal path of five names would not be found in it.
            if (depth == 4 || !n.contains("children") || !n["children"].is_array()) return;
            for (auto& c : n["children"]) down(c, path, depth + 1);
        };
    down(obj, "", 1);
    // Starts a new chain at every nested object, because code may search from any parent. For
    // Window > Close > Label this adds "Close", "Close/Label" and "Label" to the three chains that
    // start at Window.
    for (auto& [k, v] : obj.items())
        if (v.is_object() || v.is_array()) CollectChildPaths(v, out);
}

// Every child path the game's code looks up by a literal name (Find("...")) names objects
// that a shipped template or scene has, or that the code itself creates under that name:
// a renamed object fails here, not in a player's hands where the lookup finds nothing.
TEST_F(AssetsTest, EveryChildPathTheCodeLooksUpExists) {
    std::set<std::string> shipped;
    for (const char* folder : {"Prefabs", "Scenes"})
        for (const std::string& path : AssetsUnder(folder)) CollectChildPaths(Parse(path), shipped);
    // Stops here when the assets were not found or barely read; otherwise nearly every lookup
    // below would be reported as a failure of its own.
    ASSERT_GT(shipped.size(), 1000u);

    const auto sources = GameSources();
    // Names the code gives the objects it makes itself.
    std::set<std::string> created;
    // Matches a creating or naming call whose first argument is a literal, with or without
    // template arguments, and keeps that literal. The raw string has the delimiter "re" because
    // the pattern contains a parenthesis followed by a quote, which would end a plain raw string.
    const std::regex make(
        R"re((?:Create\w*(?:<[^>;]*>)?|SetName|GameObject|MakeChild|AddChild|Child)\(\s*"([^"]+)")re");
    for (const auto& [file, s] : sources)
        for (auto it = std::sregex_iterator(s.begin(), s.end(), make); it != std::sregex_iterator();
             ++it)
            created.insert((*it)[1]);

    // The closing parenthesis must follow the literal directly, so a path put together at run
    // time, such as "Slot" plus a number, is not matched and not checked.
    const std::regex find(R"re((?:->|\.|::)Find\(\s*"([^"]+)"\s*\))re");
    int found = 0;
    for (const auto& [file, s] : sources) {
        for (auto it = std::sregex_iterator(s.begin(), s.end(), find); it != std::sregex_iterator();
             ++it) {
            ++found;
            const std::string path = (*it)[1];
            // Objects the code names may lead the path ("PCCASE/MOTHERBOARD", "PCCASE/Cup"):
            // the rest must be a chain of shipped objects.
            bool resolves = shipped.count(path) > 0;
            // Strips leading names one by one as long as the code creates them, and succeeds when
            // the remainder is shipped or when every name is created. For "PCCASE/MOTHERBOARD",
            // "PCCASE" is created and "MOTHERBOARD" is shipped, so the first round resolves it.
            // For "PCCASE/Cup" with no shipped "Cup", the second round starts at index 7, finds no
            // further slash and accepts the path if "Cup" is created. A name that is not created
            // ends the loop unresolved.
            for (std::size_t from = 0; !resolves;) {
                const std::size_t slash = path.find('/', from);
                if (!created.count(
                        path.substr(from, slash == std::string::npos ? slash : slash - from)))
                    break;
                resolves = slash == std::string::npos || shipped.count(path.substr(slash + 1)) > 0;
                if (slash == std::string::npos) break;
                from = slash + 1;
            }
            // Lines count from 1, so the number is one more than the newlines before the match.
            const int line =
                1 + static_cast<int>(std::count(s.begin(), s.begin() + it->position(), '\n'));
            EXPECT_TRUE(resolves)
                << file << ":" << line << " looks up \"" << path
                << "\", which no template or scene has and the code does not create";
        }
    }
    EXPECT_GT(found, 60);
}

// Every label a player sees in a shipped scene or template speaks the player's language: it
// carries a translation key, or shows what the code writes through the localization (the
// English text of a key the code names), or is no text to translate: a figure ("0 EXP",
// "$0.00", "0.000 TH/s"), a name of the catalogue's makers and models, a language's own
// name, the game's title.
TEST_F(AssetsTest, EveryVisibleLabelIsTranslated) {
    rig::Json languages = Parse("Languages");
    ASSERT_TRUE(languages.contains("en"));
    const rig::Json& english = languages["en"];

    // The English texts of the keys the code translates labels with.
    std::set<std::string> codeTexts;
    // Keys without an English text are passed over here; EveryKeyInUseHasAnEnglishText reports
    // those.
    const std::regex call(R"re((TranslateByKey|TranslateOr)\(\s*"([^"]+)")re");
    for (const auto& [file, s] : GameSources())
        for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator();
             ++it)
            if (english.contains((*it)[2].str()))
                codeTexts.insert(english[(*it)[2].str()].get<std::string>());

    // Names: every word of the catalogue's makers and models, the languages' own names.
    std::set<std::string> nameWords = {"RIGSMITH"};
    // Splits at white space and upper-cases, so names compare without regard to case. The lambda
    // takes unsigned char because toupper is undefined for negative values, which bytes of
    // non-English names can be as plain char.
    auto words = [](const std::string& s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string w; in >> w;) {
            std::transform(w.begin(), w.end(), w.begin(),
                           [](unsigned char c) { return std::toupper(c); });
            out.push_back(w);
        }
        return out;
    };
    rig::Json catalogue = Parse("HardWareController");
    ASSERT_FALSE(catalogue.is_discarded());
    std::function<void(const rig::Json&)> names = [&](const rig::Json& j) {
        if (j.is_object()) {
            for (auto& [k, v] : j.items()) {
                if ((k == "manufacturer" || k == "model" || k == "nativeLanguageName") &&
                    v.is_string())
                    for (auto& w : words(v.get<std::string>())) nameWords.insert(w);
                names(v);
            }
        } else if (j.is_array()) {
            for (auto& v : j) names(v);
        }
    };
    names(catalogue);
    names(Parse("Scenes/GameLoading"));

    // The tests run from cheap to specific. Text without two ASCII letters in a row has no words.
    // "0.000 TH/s" does have "TH", so a leading digit or dollar sign is let through separately;
    // text[0] exists because the letter search has already matched. Last, every word must be a
    // known name: "Rigsmith" passes, but a single unknown word beside it makes the label need a
    // key.
    auto needsKey = [&](const std::string& text) {
        static const std::regex letters("[A-Za-z]{2,}");
        if (!std::regex_search(text, letters)) return false;  // no words: a figure
        if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '$') return false;
        if (codeTexts.count(text)) return false;
        auto ws = words(text);
        return !std::all_of(ws.begin(), ws.end(),
                            [&](const std::string& w) { return nameWords.count(w) > 0; });
    };

    int labels = 0;
    std::function<void(const rig::Json&, const std::string&, const std::string&)> visit =
        [&](const rig::Json& n, const std::string& where, const std::string& path) {
            if (!n.is_object()) return;
            const std::string here = path + "/" + n.value("name", std::string("?"));
            bool keyed = false;
            const rig::Json comps = n.value("components", rig::Json::array());
            // Runs through all components before any text is judged, because the translator may
            // stand after the Text in the list. Only a translator on the same object counts, not
            // one on a parent.
            for (auto& c : comps)
                if (c.is_object() && c.value("type", std::string()) == "LanguageTranslator" &&
                    !c.value("key", std::string()).empty())
                    keyed = true;
            for (auto& c : comps) {
                if (!c.is_object() || c.value("type", std::string()) != "Text") continue;
                ++labels;
                const std::string text = c.value("text", std::string());
                if (!keyed && needsKey(text))
                    ADD_FAILURE() << where << ": " << here << " shows \"" << text
                                  << "\", which is not a translation key's text";
            }
            for (auto& ch : n.value("children", rig::Json::array())) visit(ch, where, here);
        };
    for (const std::string& path : AssetsUnder("Prefabs")) visit(Parse(path), path, "");
    // A template document is itself the root object, while a scene keeps its roots in the list
    // "objects".
    for (const std::string& path : AssetsUnder("Scenes"))
        for (auto& obj : Parse(path).value("objects", rig::Json::array())) visit(obj, path, "");
    EXPECT_GT(labels, 300);
}

TEST_F(AssetsTest, EveryWindowAliasTheCodeOpensIsRegistered) {
    rig::GameObject* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController");
    ASSERT_NE(tpl, nullptr);
    auto* registry = tpl->GetComponent<PrefabsController>();
    ASSERT_NE(registry, nullptr);
    std::set<std::string> registered;
    for (auto& e : registry->prefabs) {
        // insert() returns false in second when the alias is already there, which shows up a
        // duplicate.
        EXPECT_TRUE(registered.insert(e.alias).second) << "alias registered twice: " << e.alias;
    }
    // Every literal alias given to the registry anywhere in the game's code.
    const std::regex call(R"((OpenUI|GetUI|GetPrefab)\(\s*"([^"]+)\")");
    fs::path game = fs::path(rig::Resources::Root()).parent_path() / "game";
    ASSERT_TRUE(fs::exists(game)) << game;
    int found = 0;
    for (auto& e : fs::recursive_directory_iterator(game)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (e.path().parent_path().filename() == "tests") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator();
             ++it) {
            ++found;
            std::string alias = (*it)[2];
            EXPECT_TRUE(registered.count(alias))
                << "'" << alias << "' (" << e.path().filename().string() << ") is not registered";
        }
    }
    EXPECT_GT(found, 0);
}

// Every translation key that code or assets name literally has an English text.
TEST_F(AssetsTest, EveryKeyInUseHasAnEnglishText) {
    rig::Json doc = Parse("Languages");
    ASSERT_TRUE(doc.is_object() && doc.contains("en") && doc["en"].is_object());
    const rig::Json& english = doc["en"];
    for (auto& [key, text] : english.items())
        EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << key;
    // Every shipped language has every English key, and the loading scene offers exactly
    // the shipped languages, English first.
    for (auto& [language, table] : doc.items())
        for (auto& [key, text] : english.items())
            EXPECT_TRUE(table.contains(key)) << language << " has no text for " << key;
    rig::Json scene = Parse("Scenes/GameLoading");
    // Equal counts, together with every offered name being a shipped language, make the two lists
    // the same as long as no name is offered twice.
    std::vector<std::string> offered;
    for (auto& obj : scene["objects"])
        for (auto& c : obj.value("components", rig::Json::array()))
            if (c.value("type", std::string()) == "LanguagesService")
                for (auto& entry : c["languages"]) offered.push_back(entry["shortName"]);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "en");
    EXPECT_EQ(offered.size(), doc.size());
    for (const auto& name : offered) EXPECT_TRUE(doc.contains(name)) << name;

    std::map<std::string, std::string> used;  // key -> where
    const std::regex call(R"((TranslateByKey|TranslateOr|GetValue)\(\s*"([^"]+)\")");
    fs::path game = fs::path(rig::Resources::Root()).parent_path() / "game";
    for (auto& e : fs::recursive_directory_iterator(game)) {
        if (!e.is_regular_file() || e.path().parent_path().filename() == "tests") continue;
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator();
             ++it) {
            // The remote configuration's GetValue reads a setting, not a text.
            const auto from =
                static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, it->position() - 40));
            if (s.substr(from, static_cast<std::size_t>(it->position()) - from)
                    .find("RemoteConfig") != std::string::npos)
                continue;
            // emplace keeps the first entry, so a key used in several places is reported once,
            // with the first place found. Code is scanned before the assets and therefore wins.
            used.emplace((*it)[2], e.path().filename().string());
        }
    }
    std::function<void(const rig::Json&, const std::string&)> collect =
        [&](const rig::Json& obj, const std::string& where) {
            if (obj.is_object()) {
                if (obj.value("type", std::string()) == "LanguageTranslator" &&
                    obj.contains("key") && obj["key"].is_string())
                    used.emplace(obj["key"].get<std::string>(), where);
                for (auto& [k, v] : obj.items()) collect(v, where);
            } else if (obj.is_array()) {
                for (auto& v : obj) collect(v, where);
            }
        };
    for (const char* folder : {"Prefabs", "Scenes"})
        for (const std::string& path : AssetsUnder(folder)) collect(Parse(path), path);
    EXPECT_GT(used.size(), 45u);
    for (const auto& [key, where] : used)
        EXPECT_TRUE(english.contains(key))
            << "\"" << key << "\" (" << where << ") has no English text";
}

}  // namespace
}  // namespace coretest
