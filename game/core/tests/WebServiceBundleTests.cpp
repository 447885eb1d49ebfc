// Bundle downloads, local bundles and local files of the web service.
#include <gtest/gtest.h>

#include <fstream>

#include "game/core/online/WebService.h"
#include "game/core/tests/OnlineFixture.h"
#include "services/tests/TarBuilder.h"

namespace {

// Each test downloads or reads through the web service and gathers what its callbacks deliver in
// an Outcome. The handlers read tar when a request arrives, so it must be built before the first
// download.
class BundleTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        web = WebService::GetInstance();
        tar = rig::testing::MakeTar({{"levels/1.json", R"({"level":1})"}, {"readme.txt", "hi"}});
    }
    void ConfigurePeer() override {
        auto& s = peer.server();
        s.Get("/bundle.tar", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(tar.begin(), tar.end()), "application/x-tar");
        });
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(700, 't'), "text/plain");
        });
        s.Get("/damaged", [](const httplib::Request&, httplib::Response& res) {
            // Exactly one 512-byte tar block of junk. It gets further than the 700 bytes of /text:
            // that fails with the create code, this with the process code.
            res.set_content(std::string(512, 'x'), "application/x-tar");
        });
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            // Announces 10,000,000 bytes, sends the first half and then holds until the gate
            // opens, so a test can look at a download that stands still at a known point.
            res.set_content_provider(
                10'000'000, "application/octet-stream",
                [this](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset >= 5'000'000) peer.gate.Wait();
                    // Caps a piece so that no byte past the middle is sent early. With pieces of
                    // 65,536 bytes, 76 of them reach 4,980,736 and the next is cut to 19,264,
                    // landing exactly on 5,000,000, where the wait above takes hold.
                    const size_t n =
                        std::min<size_t>(length, offset < 5'000'000 ? 5'000'000 - offset : length);
                    std::string chunk(std::min<size_t>(n, 65536), 'h');
                    sink.write(chunk.data(), chunk.size());
                    return true;
                });
        });
    }

    // What the callbacks of one request delivered. Errors, statuses and progress are kept as
    // lists, so a test can see repeats and order and not just the last value.
    struct Outcome {
        std::vector<std::string> errors;
        std::vector<std::string> statuses;
        std::vector<float> progress;
        std::shared_ptr<rig::AssetBundle> bundle;
        std::vector<uint8_t> bytes;
        bool responded = false;
        // Progress and status calls do not end a request; a response or an error code does.
        bool Ended() const { return responded || !errors.empty(); }
    };

    // The callbacks keep a reference to o, so o must live until the request has ended. The two
    // flags make a handler throw, to show which code the service turns that into.
    void Download(const std::string& address, Outcome& o, bool throwInProgress = false,
                  bool throwInResponse = false) {
        WebService::AssetBundleRequest(
            address,
            [&o, throwInProgress](float f) {
                if (throwInProgress) throw std::runtime_error("progress handler failed");
                o.progress.push_back(f);
            },
            [&o, throwInResponse](std::shared_ptr<rig::AssetBundle> b) {
                if (throwInResponse) throw std::runtime_error("response handler failed");
                o.bundle = b;
            },
            [&o](const std::vector<uint8_t>& bytes) {
                // The response is marked here and not in the bundle's callback, so a test that
                // waits for Ended expects both the bundle and its raw bytes to be there.
                o.bytes = bytes;
                o.responded = true;
            },
            [&o](const std::string& code) { o.errors.push_back(code); },
            [&o](const std::string& status) { o.statuses.push_back(status); });
    }

    WebService* web = nullptr;
    std::vector<uint8_t> tar;
};

TEST_F(BundleTest, DownloadUnpacksAndHandsOverTheBundleAndItsBytes) {
    Outcome o;
    Download(peer.url("/bundle.tar"), o);
    ASSERT_TRUE(Pump([&] { return o.Ended(); }));
    EXPECT_TRUE(o.errors.empty());
    ASSERT_TRUE(o.bundle);
    EXPECT_EQ(o.bundle->LoadAsset("levels/1.json"), std::optional<std::string>(R"({"level":1})"));
    EXPECT_EQ(o.bytes, tar);
    ASSERT_FALSE(o.statuses.empty());
    // rfind with position 0 looks for a match at the very start only, which makes it a test for
    // the prefix. The megabytes that follow are left open.
    EXPECT_EQ(o.statuses.front().rfind("Loading game data from server: ", 0), 0u);
    EXPECT_EQ(o.statuses.back(), "Unpacking game data from server: 100%");
    EXPECT_FLOAT_EQ(o.progress.back(), 1.0f);
}

TEST_F(BundleTest, EachFailureReportsOneCode) {
    struct Case {
        std::string name;
        std::string address;
        bool throwInProgress, throwInResponse;
        std::string code;
        std::string logged;  // "" = no error line
    };
    // The codes follow the stages of a download: creating the request, processing it, completing
    // it, then loading the bundle. A throwing handler gets the code of the stage it was called in.
    const std::vector<Case> cases = {
        {"no address", "", false, false, "assetbundle_request_create_error", ""},
        {"not found", peer.url("/nothing"), false, false, "assetbundle_request_process_not_success",
         ""},
        {"refused", "http://127.0.0.1:" + std::to_string(rig::testing::ClosedPort()) + "/b", false,
         false, "assetbundle_request_process_not_success", ""},
        {"not a bundle", peer.url("/text"), false, false, "assetbundle_load_create_error", ""},
        {"damaged bundle", peer.url("/damaged"), false, false, "assetbundle_load_process_error",
         ""},
        {"progress handler throws", peer.url("/bundle.tar"), true, false,
         "assetbundle_request_process_error", "progress handler failed"},
        {"response handler throws", peer.url("/bundle.tar"), false, true,
         "assetbundle_request_complete_error", "response handler failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error lines are counted per case, so those of the case before must not remain.
        logs->Clear();
        Outcome o;
        Download(c.address, o, c.throwInProgress, c.throwInResponse);
        ASSERT_TRUE(Pump([&] { return o.Ended(); }));
        // The wait above stops at the first code. These frames give a second code or a late
        // response the chance to show up and fail the checks below.
        Frames(30);
        EXPECT_EQ(o.errors, std::vector<std::string>{c.code});
        EXPECT_FALSE(o.responded);
        // What a handler threw is logged with the code it became.
        if (c.logged.empty()) {
            EXPECT_EQ(logs->Count(rig::LogType::Error), 0);
        } else {
            EXPECT_EQ(logs->Count(rig::LogType::Error), 1);
            // For the throwing progress handler the line holds "assetbundle_request_process_error:
            // a handler threw: progress handler failed".
            EXPECT_TRUE(logs->Contains(c.code + ": a handler threw: " + c.logged));
        }
    }
}

// A bundle has its own bound, larger than other answers'; past it the download fails.
TEST_F(BundleTest, BundlesHaveTheirOwnSizeBound) {
    // The general bound is half the size of the tar, so the first case can pass only if bundles
    // are not held to it.
    rig::Settings::Set("HttpMaxBodyBytes", std::to_string(tar.size() / 2));
    struct Case {
        std::string name;
        size_t bundleBound;
        std::vector<std::string> errors;
    };
    // The bound is inclusive: a body of exactly tar.size() bytes passes, and with the bound one
    // byte lower the same body fails.
    const std::vector<Case> cases = {
        {"within the bundle bound", tar.size(), {}},
        {"past the bundle bound", tar.size() - 1, {"assetbundle_request_process_not_success"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig::Settings::Set("HttpMaxBundleBytes", std::to_string(c.bundleBound));
        Outcome o;
        Download(peer.url("/bundle.tar"), o);
        ASSERT_TRUE(Pump([&] { return o.Ended(); }));
        EXPECT_EQ(o.errors, c.errors);
        EXPECT_EQ(o.bundle != nullptr, c.errors.empty());
    }
}

TEST_F(BundleTest, DownloadStatusShowsTheMegabytes) {
    // A megabyte is 1,000,000 bytes here, not 1,048,576: 5,000,000 bytes print as 5.00MB, and
    // 1,234,567 as 1.23MB.
    EXPECT_EQ(WebService::DownloadStatus(5'000'000, 10'000'000),
              "Loading game data from server: 5.00MB / 10.00MB");
    // A size the server did not announce shows what has arrived, not a division by zero.
    EXPECT_EQ(WebService::DownloadStatus(1'234'567, 0),
              "Loading game data from server: 1.23MB / 1.23MB");
    Outcome o;
    Download(peer.url("/half"), o);
    const std::string half = "Loading game data from server: 5.00MB / 10.00MB";
    // This status can be waited for because the server stops at that byte; in a running download
    // it could be passed between two frames.
    EXPECT_TRUE(Pump([&] { return !o.statuses.empty() && o.statuses.back() == half; }, 20.0));
    EXPECT_NEAR(o.progress.back(), 0.5f, 1e-6);
    // The gate has to open before the wait for the end, or the second half would never be sent.
    peer.gate.Release();
    ASSERT_TRUE(Pump([&] { return o.Ended(); }, 20.0));
    // The body is ten million times 'h', so once it has fully arrived it fails as a bundle and not
    // as a download.
    EXPECT_EQ(o.errors, std::vector<std::string>{"assetbundle_load_create_error"});
}

TEST_F(BundleTest, LocalFilesAndBundles) {
    const std::string bundlePath = dir->File("pack.tar");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // anything reads the file. The text file below relies on the same.
    std::ofstream(bundlePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(tar.data()), static_cast<std::streamsize>(tar.size()));
    const std::string textPath = dir->File("notes.txt");
    std::ofstream(textPath) << std::string(700, 'n');
    struct Case {
        std::string name;
        std::string path;
        std::vector<std::string> errors;
        bool bundle;
    };
    const std::vector<Case> cases = {
        {"bundle", bundlePath, {}, true},
        {"missing file: only the file's code",
         dir->File("missing.tar"),
         {"load_file_path_not_found"},
         false},
        {"not a bundle", textPath, {"local_assetbundle_request_create_error"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o;
        WebService::LocalAssetBundleRequest(
            c.path, [&](float f) { o.progress.push_back(f); },
            [&](std::shared_ptr<rig::AssetBundle> b) {
                o.bundle = b;
                // The local form hands over no raw bytes, so here the bundle itself marks the
                // response.
                o.responded = true;
            },
            [&](const std::string& code) { o.errors.push_back(code); },
            [&](const std::string& s) { o.statuses.push_back(s); });
        ASSERT_TRUE(Pump([&] { return o.Ended(); }));
        // A missing file must not be followed by a bundle code as well; the extra frames would let
        // such a second code arrive.
        Frames(30);
        EXPECT_EQ(o.errors, c.errors);
        EXPECT_EQ(o.bundle != nullptr, c.bundle);
        if (c.bundle) {
            EXPECT_EQ(o.bundle->LoadAsset("readme.txt"), std::optional<std::string>("hi"));
            // Reading comes before unpacking, so its 100% line stands somewhere in the list while
            // the last entry belongs to unpacking.
            EXPECT_NE(std::find(o.statuses.begin(), o.statuses.end(),
                                "Loading game data from device: 100%"),
                      o.statuses.end());
            EXPECT_EQ(o.statuses.back(), "Unpacking game data from device: 100%");
        }
    }
}

TEST_F(BundleTest, LoadFileReadsAPiecePerFrame) {
    const std::string path = dir->File("big.bin");
    std::string content(2'500'000, 'q');
    // One odd byte amid equal ones. Without it, pieces put together in the wrong order would still
    // compare equal.
    content[1'234'567] = 'Q';
    std::ofstream(path, std::ios::binary) << content;
    Outcome o;
    web->StartCoroutine(WebService::LoadFileAsync(
        path, [&](float f) { o.progress.push_back(f); },
        [&](const std::vector<uint8_t>& bytes) {
            o.bytes = bytes;
            o.responded = true;
        },
        [&](const std::string& code) { o.errors.push_back(code); },
        [&](const std::string& s) { o.statuses.push_back(s); }));
    // Starting the coroutine must not read the whole file at once; the bytes come in later frames.
    EXPECT_FALSE(o.responded);
    ASSERT_TRUE(Pump([&] { return o.Ended(); }));
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(std::string(o.bytes.begin(), o.bytes.end()), content);
    EXPECT_EQ(o.progress.size(), 3u);  // three pieces, one per frame
    EXPECT_FLOAT_EQ(o.progress.back(), 1.0f);
    EXPECT_EQ(o.statuses.back(), "Loading game data from device: 100%");

    Outcome missing;
    // No status callback is passed here, so the coroutine has to work without one.
    web->StartCoroutine(WebService::LoadFileAsync(
        dir->File("nope"), [&](float) { missing.progress.push_back(0); },
        [&](const std::vector<uint8_t>&) { missing.responded = true; },
        [&](const std::string& code) { missing.errors.push_back(code); }));
    // A few frames are enough, since a missing path is reported before any piece is read, which is
    // also why progress stays empty.
    Frames(3);
    EXPECT_EQ(missing.errors, std::vector<std::string>{"load_file_path_not_found"});
    EXPECT_TRUE(missing.progress.empty());
    EXPECT_FALSE(missing.responded);
}

}  // namespace
