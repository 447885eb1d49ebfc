#include <gtest/gtest.h>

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
    if (!fs::exists(root / folder)) return out;
    for (auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), root).replace_extension("").generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

rig::Json Parse(const std::string& path) {
    auto text = rig::Resources::LoadText(path);
    return rig::Json::parse(text.value_or(""), nullptr, false);
}

// Clip names that templates and scenes name in Animation components.
void CollectClipNames(const rig::Json& obj, std::set<std::string>& out) {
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
        GameSetup::Register();  // as the game does: part models are 3D templates
        rig::Templates::ClearCache();
    }
    void TearDown() override {
        rig::Templates::ClearCache();
        WorldTest::TearDown();
    }
};

TEST_F(AssetsTest, EveryTemplateSceneAndClipReadsWithoutProblems) {
    std::set<std::string> clipNames;
    auto templates = AssetsUnder("Prefabs");
    EXPECT_FALSE(templates.empty());
    for (const std::string& path : templates) {
        rig::Json doc = Parse(path);
        ASSERT_FALSE(doc.is_discarded()) << path << " is not JSON";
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
        std::string name = path.substr(std::string("Animations/").size());
        clipFiles.insert(name);
        rig::Json doc = Parse(path);
        ASSERT_FALSE(doc.is_discarded()) << path << " is not JSON";
        std::vector<std::string> errors;
        auto clip = rig::AnimationClip::FromJson(doc, name, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        ASSERT_TRUE(clip) << path;
        for (auto& ev : clip->events)
            EXPECT_TRUE(rig::Methods::Exists(ev.functionName))
                << path << ": no component has the method " << ev.functionName;
        for (auto& tr : clip->tracks)
            if (tr.property == rig::AnimProperty::Float) {
                const auto* type = rig::ComponentTypes::Find(tr.component);
                ASSERT_NE(type, nullptr) << path << ": no component type " << tr.component;
                auto fields = type->fields();
                EXPECT_NE(std::find(fields.begin(), fields.end(), tr.field), fields.end())
                    << path << ": " << tr.component << " has no field " << tr.field;
            }
    }
    for (const std::string& name : clipNames)
        EXPECT_TRUE(clipFiles.count(name)) << "no clip asset Animations/" << name;
}

TEST_F(AssetsTest, EveryWindowAliasTheCodeOpensIsRegistered) {
    rig::GameObject* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController");
    ASSERT_NE(tpl, nullptr);
    auto* registry = tpl->GetComponent<PrefabsController>();
    ASSERT_NE(registry, nullptr);
    std::set<std::string> registered;
    for (auto& e : registry->prefabs) {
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
    const std::regex call(R"((TranslateByKey|GetValue)\(\s*"([^"]+)\")");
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
