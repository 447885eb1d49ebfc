// The shared random generator, the main-thread dispatcher, input, resources and colours.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/Color.h"
#include "engine/Input.h"
#include "engine/MainThread.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/testing/TestSupport.h"

namespace {

TEST(RandomTest, IntegerRangeExcludesUpperAndFloatRangeIncludesBoth) {
    rig::Random::InitState(7);
    std::set<int> seen;
    // 2000 draws over four values make a missed value practically impossible, and the fixed seed
    // makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) seen.insert(rig::Random::Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    // An empty or reversed range gives the lower argument instead of failing.
    EXPECT_EQ(rig::Random::Range(5, 5), 5);
    EXPECT_EQ(rig::Random::Range(5, 2), 5);
    // Each starts at the opposite end, so the first draw can already move it.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float f = rig::Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    // Evenly spread draws would put about 200 of the 200000 within 0.001 of each end. This shows
    // the draws come close to both bounds, not that they hit them exactly.
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1 - 1e-3f);
}

TEST(RandomTest, SameSeedSameDraws) {
    rig::Random::InitState(99);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(rig::Random::Range(0, 1000));
    rig::Random::InitState(99);
    // The same calls in the same order are needed, since each draw advances the one shared
    // generator.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rig::Random::Range(0, 1000), a[size_t(i)]);
}

class DispatchTest : public rig::testing::WorldTest {};

TEST_F(DispatchTest, WorkerCompletionsRunOnTheMainThreadInTheNextFrame) {
    std::thread::id ranOn;
    // The worker only queues the inner function. Joining it before the check means the post has
    // finished, so an unchanged ranOn shows the function is waiting for a frame.
    std::thread worker([&] { rig::MainThread::Post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // A default thread id stands for no thread, so nothing has run yet.
    EXPECT_EQ(ranOn, std::thread::id{});
    Frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(DispatchTest, InputDownAndUpLastOneFrameAndPointerZeroIsTheFirstTouch) {
    rig::Input::FeedPointerDown(0, {100, 200});
    EXPECT_FALSE(rig::Input::GetMouseButtonDown(0)) << "events take effect at the next frame";
    bool downSeen = false, heldSeen = false, upSeen = false;
    int touches = -1;
    // Samples the input from inside the frame, where down and up hold for one frame only. The |=
    // keeps a press or release once seen, while heldSeen and touches show the latest frame.
    world->AddSystem(rig::FramePhase::AfterUpdate, [&] {
        downSeen |= rig::Input::GetMouseButtonDown(0);
        heldSeen = rig::Input::GetMouseButton(0);
        upSeen |= rig::Input::GetMouseButtonUp(0);
        touches = rig::Input::touchCount();
    });
    Frames(1);
    EXPECT_TRUE(downSeen);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(rig::Input::GetTouch(0).position, glm::vec2(100, 200));
    downSeen = false;
    rig::Input::FeedPointerDown(1, {300, 200});
    Frames(1);
    // Only pointer 0 acts as mouse button 0; a second finger adds a touch but no new press.
    EXPECT_FALSE(downSeen);
    EXPECT_EQ(touches, 2);
    rig::Input::FeedPointerUp(1, {300, 200});
    rig::Input::FeedPointerUp(0, {100, 200});
    Frames(1);
    EXPECT_TRUE(upSeen);
    EXPECT_FALSE(heldSeen);
    // The touch count is checked one frame after the release, not in the frame that reports it.
    Frames(1);
    EXPECT_EQ(touches, 0);
}

TEST_F(DispatchTest, MissingResourceIsNothingAndOneWarning) {
    rig::Resources::SetRoot(dir->path());
    EXPECT_FALSE(rig::Resources::LoadText("names").has_value());
    // Leaving the root is treated like a missing file: no text and one warning, which makes two
    // with the line above.
    EXPECT_FALSE(rig::Resources::LoadText("../etc/passwd").has_value());
    EXPECT_EQ(logs->Count(rig::LogType::Warning), 2);
    {
        std::FILE* f = std::fopen(dir->File("names.txt").c_str(), "w");
        std::fputs("Ann\nBob", f);
        std::fclose(f);
    }
    // The earlier miss is not remembered: the same name is found once the file exists. The .txt
    // ending is added by LoadText.
    EXPECT_EQ(rig::Resources::LoadText("names").value_or(""), "Ann\nBob");
    rig::Resources::SetRoot("");
}

// Every resource path is resolved under the root; one that leaves it names nothing, however
// it is spelled.
TEST(ResourcesTest, PathsThatLeaveTheFolderNameNothing) {
    namespace fs = std::filesystem;
    rig::testing::TempDir dir;
    fs::create_directories(dir.File("assets/Prefabs"));
    auto write = [](const std::string& file, const char* text) {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    };
    write(dir.File("assets/Prefabs/A.json"), "{}");
    write(dir.File("secret.json"), "{}");
    write(dir.File("assets-old.json"), "{}");  // beside the root, sharing its name's start
    fs::create_directories(dir.File("outside/Deep"));
    write(dir.File("outside/Deep/B.json"), "{}");
    write(dir.File("outside/B.json"), "{}");
    // The links below cover a file and a folder leading out, links that stay inside, one leading
    // back in from outside, and one whose target is never created.
    fs::create_symlink(dir.File("secret.json"), dir.File("assets/Prefabs/Link.json"));
    fs::create_symlink("A.json", dir.File("assets/Prefabs/Near.json"));  // a link that stays
    fs::create_directory_symlink(dir.File("outside"), dir.File("assets/Out"));
    fs::create_directory_symlink(dir.File("outside"), dir.File("assets/Prefabs/Out"));
    fs::create_directory_symlink(dir.File("assets/Prefabs"), dir.File("assets/Alias"));
    fs::create_directory_symlink(dir.File("assets/Prefabs"), dir.File("outside/Back"));
    fs::create_directory_symlink(dir.File("gone"), dir.File("assets/Gone"));
    rig::Resources::SetRoot(dir.File("assets"));
    struct Case {
        std::string path;
        bool found;
    };
    // Links are followed step by step, not by tidying the text first. Out/Back/A goes to outside,
    // then back to assets/Prefabs, and is found. Prefabs/Out/../A goes to outside, then to its
    // parent, which is beyond the root, although the tidied text would read Prefabs/A. The
    // explicit length 23 keeps the zero byte in its path; cut at that byte, it would name the
    // existing Prefabs/A.
    const Case cases[] = {
        {"Prefabs/A", true},
        {"Prefabs/./A", true},
        {"Prefabs/../Prefabs/A", true},
        {"Prefabs/Near", true},
        {"Alias/A", true},  // a folder link that stays under the root
        {"Alias/Near", true},
        {"Out/B", false},  // a folder link out of the root, at the top and below
        {"Out/Deep/B", false},
        {"Prefabs/Out/B", false},
        {"Prefabs/Out/Deep/B", false},
        {"Alias/Out/B", false},
        {"Out/Back/A", true},         // out and back in: what counts is where it leads
        {"Gone/A", false},            // a folder link that leads nowhere
        {"Prefabs/Out/../A", false},  // ".." after a link leaves from where the link leads
        {"Prefabs/Link/..", false},
        {"Prefabs", false},  // a folder is not a file
        {"Prefabs/Missing", false},
        {"Missing/A", false},
        {"Prefabs/A/B", false},
        {dir.File("secret"), false},  // absolute
        {"/" + dir.File("secret").substr(1), false},
        {"../secret", false},
        {"Prefabs/../../secret", false},
        {"../assets-old", false},
        {"Prefabs/Link", false},  // a link out of the folder
        {std::string("Prefabs/A\0/../../secret", 23), false},
        {"", false},
    };
    // Twice: the second round answers from the folders the first one resolved.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(rig::Resources::FindFile(c.path).has_value(), c.found)
                << c.path << " (round " << round << ")";
    // A file found through a link is named as the file the link leads to.
    const std::string a = fs::canonical(dir.File("assets/Prefabs/A.json")).string();
    // The expected name has all links resolved, including those above the temporary folder. In the
    // last path Alias leads to assets/Prefabs, whose parent is assets, so Prefabs/A is found from
    // there.
    for (const char* path : {"Prefabs/A", "Alias/A", "Prefabs/Near", "Alias/../Prefabs/A"})
        EXPECT_EQ(rig::Resources::FindFile(path).value_or(""), a) << path;
    // The root is process-wide and this test has no fixture to reset it, so it must not keep
    // naming a folder about to be removed.
    rig::Resources::SetRoot("");
}

// A root named through a link holds what its folder holds; a change of root is followed at
// once, file after file, whichever root was used before.
TEST(ResourcesTest, EachRootFindsItsOwnFiles) {
    namespace fs = std::filesystem;
    rig::testing::TempDir dir;
    fs::create_directories(dir.File("one"));
    fs::create_directories(dir.File("two"));
    // B.json also lies beside both roots, so the ../B case below names a file that exists and is
    // refused for its place alone.
    for (const char* file : {"one/A.json", "two/B.json", "B.json"}) {
        std::FILE* f = std::fopen(dir.File(file).c_str(), "w");
        std::fputs("{}", f);
        std::fclose(f);
    }
    fs::create_directory_symlink(dir.File("one"), dir.File("link"));
    struct Case {
        std::string root;
        std::string path;
        bool found;
    };
    // The order of the rows matters: the root goes from link to two, to one and back to link, so
    // an answer kept from an earlier root would show. A missing root finds nothing.
    const Case cases[] = {
        {dir.File("link"), "A", true},     {dir.File("link"), "B", false},
        {dir.File("link"), "../B", false}, {dir.File("two"), "B", true},
        {dir.File("two"), "A", false},     {dir.File("one"), "A", true},
        {dir.File("link"), "A", true},     {dir.File("missing"), "A", false},
    };
    for (const Case& c : cases) {
        rig::Resources::SetRoot(c.root);
        EXPECT_EQ(rig::Resources::FindFile(c.path).has_value(), c.found) << c.root << " " << c.path;
    }
    rig::Resources::SetRoot("");
}

TEST(ColorTest, ParsesTheFormsTheTextsUse) {
    struct Case {
        // Eight digits carry alpha in the last pair, so 80 is 128 of 255. Four digits give one
        // digit to each channel, so #0000 is fully transparent. Five digits fit no form.
        const char* text;
        std::optional<rig::Color> expected;
    } cases[] = {
        {"#FF0000", rig::Color(1, 0, 0, 1)},
        {"#00FF0080", rig::Color(0, 1, 0, 128 / 255.0f)},
        {"#0000", rig::Color(0, 0, 0, 0)},
        {"green", rig::Color(0, 1, 0, 1)},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& c : cases) {
        auto got = rig::Color::Parse(c.text);
        // Stops the test on a mismatch, so expected holds a value whenever got does in the checks
        // below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(got->r, c.expected->r, 1e-6) << c.text;
            EXPECT_NEAR(got->g, c.expected->g, 1e-6) << c.text;
            EXPECT_NEAR(got->a, c.expected->a, 1e-6) << c.text;
        }
    }
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hex. Alpha is written even when it is
    // full.
    EXPECT_EQ(rig::Color(1, 0.5f, 0, 1).ToHex(), "#FF8000FF");
}

}  // namespace
