/*
 * Checks the start-up sequence of the remote configuration: set the defaults, fetch, activate,
 * then run the queued actions. Each test prepares settings or a service first and then calls
 * Create, whose component starts the sequence. Pump runs the world until the asynchronous steps
 * have reported. Values are read back through the current service. FailingConfig wraps the local
 * service to make one chosen step report failure.
 */
#include "game/core/online/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "game/core/tests/OnlineFixture.h"

namespace {

using rig::LogType;

// A service whose step number `failAt` (1 defaults, 2 fetch, 3 activate) fails.
class FailingConfig final : public rig::RemoteConfigService {
public:
    explicit FailingConfig(int failAt) : failAt_(failAt) {}
    void SetDefaultsAsync(std::map<std::string, std::string> d, Done done) override {
        // A failed first step keeps the defaults from the inner service, so readers find nothing
        // there. The inner call gets an empty callback because Finish alone reports the outcome.
        if (failAt_ != 1) inner_.SetDefaultsAsync(std::move(d), {});
        Finish(1, done);
    }
    void FetchAsync(double e, Done done) override {
        // Passed on even when this step is to fail; only the reported result differs.
        inner_.FetchAsync(e, {});
        Finish(2, done);
    }
    void ActivateAsync(Done done) override {
        inner_.ActivateAsync({});
        Finish(3, done);
    }
    rig::ConfigValue GetValue(const std::string& key) const override {
        return inner_.GetValue(key);
    }

private:
    void Finish(int step, const Done& done) {
        const bool ok = step != failAt_;
        // Posted, so the callback runs later and not inside the call that started the step. Both
        // values are captured by copy because the reference to done may be gone by then.
        rig::MainThread::Post([done, ok] { done(ok, ok ? "" : "step failed"); });
    }
    int failAt_;
    rig::LocalRemoteConfig inner_;
};

class RemoteConfigTest : public OnlineTest {
protected:
    RemoteConfig* Create() {
        auto* go = rig::GameObject::Create("RemoteConfig");
        return go->AddComponent<RemoteConfig>();
    }
    long long Int(const std::string& key) {
        return rig::RemoteConfigService::Current().GetValue(key).LongValue();
    }
    std::vector<std::string> order;
};

TEST_F(RemoteConfigTest, DefaultsWithNothingConfigured) {
    // Has to be set before Create, because the defaults put this address into the android entry
    // checked below.
    rig::Settings::Set("SiblingStoreURL", "https://127.0.0.1/store/app");
    Create();
    ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
    EXPECT_EQ(Int("maxLvl"), 20);
    EXPECT_EQ(Int("tovk_banner_delay"), 120);
    EXPECT_EQ(Int("tovk_banner_index"), 0);
    EXPECT_EQ(rig::RemoteConfigService::Current().GetValue("tovk_store_urls").StringValue(),
              R"({"android":"https://127.0.0.1/store/app","ios":""})");
    // The coin rates divide prices: never zero.
    for (const char* coin : {"btc_to_usd", "eth_to_usd", "dgc_to_usd"})
        EXPECT_GT(Int(coin), 0) << coin;
}

TEST_F(RemoteConfigTest, FetchedValuesReplaceTheDefaults) {
    std::ofstream(rig::Application::configPath() + "/remote.json")
        << R"({"maxLvl": 42, "btc_to_usd": 31000})";
    rig::Settings::Set("RemoteConfigFile", "remote.json");
    Create();
    ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
    EXPECT_EQ(Int("maxLvl"), 42);
    EXPECT_EQ(Int("btc_to_usd"), 31000);
    // The file does not name this key, so its default stays: fetched values are laid over the
    // defaults key by key.
    EXPECT_EQ(Int("tovk_banner_delay"), 120);
}

TEST_F(RemoteConfigTest, QueuedActionsRunAfterTheActivationInOrderAndLaterOnesAtOnce) {
    // One action is queued before the component exists and one after, and both have to wait for
    // the activation.
    RemoteConfig::OnFetch([&] { order.push_back("first"); });
    Create();
    RemoteConfig::OnFetch([&] { order.push_back("second"); });
    RemoteConfig::OnFetch({});  // an empty entry is skipped
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    RemoteConfig::OnFetch([&] { order.push_back("third"); });
    // Checked without another Pump, so the third action must have run inside OnFetch itself.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RemoteConfigTest, ASecondComponentDoesNotRunEarlierActionsAgain) {
    int runs = 0;
    RemoteConfig::OnFetch([&] { ++runs; });
    Create();
    ASSERT_TRUE(Pump([] { return RemoteConfig::isFetched(); }));
    Create();
    // Gives the second component time to go through its own sequence, in which the action must not
    // run again.
    Frames(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(RemoteConfigTest, AFailedStepStopsTheSequence) {
    struct Case {
        int failAt;
        long long maxLvl;  // what readers still get
    };
    // With the defaults step failing, maxLvl was never set and reads as 0. A failure in step 2 or
    // 3 comes after the defaults are in, so 20 remains.
    for (const Case c : {Case{1, 0}, Case{2, 20}, Case{3, 20}}) {
        SCOPED_TRACE(c.failAt);
        RemoteConfig::ResetState();
        // The wait below ends at the first exception and the count must then be exactly 1, so
        // entries from the previous row have to go.
        logs->Clear();
        rig::RemoteConfigService::SetCurrent(std::make_shared<FailingConfig>(c.failAt));
        int runs = 0;
        RemoteConfig::OnFetch([&] { ++runs; });
        Create();
        ASSERT_TRUE(Pump([&] { return logs->Count(LogType::Exception) > 0; }));
        Frames(5);
        // An action added after the failure is held back as well, and does not run at once as it
        // would after a success.
        RemoteConfig::OnFetch([&] { ++runs; });
        EXPECT_FALSE(RemoteConfig::isFetched());
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(logs->Count(LogType::Exception), 1);
        EXPECT_EQ(Int("maxLvl"), c.maxLvl);
    }
}

// A configured server that is not there: the shipped defaults stay, queued actions wait as
// for any failure, and the run says so once, as one plain line, not as an error.
TEST_F(RemoteConfigTest, AServerThatIsNotThereIsSaidOnceARunInOnePlainLine) {
    // Starting and stopping a peer yields a well-formed address that nothing answers on any more.
    // It is read while the peer still runs.
    rig::testing::HttpPeer gone;
    gone.Start();
    rig::Settings::Set("RemoteConfigURL", gone.url("/config"));
    gone.Stop();
    // Counts the matching lines and checks the type and wording of each as it goes.
    auto said = [&] {
        int n = 0;
        for (const auto& line : logs->Lines())
            if (line.text.find("The remote configuration cannot be reached") != std::string::npos) {
                EXPECT_EQ(line.type, LogType::Log);
                EXPECT_NE(line.text.find("the game goes on with its shipped values"),
                          std::string::npos)
                    << line.text;
                ++n;
            }
        return n;
    };
    int runs = 0;
    RemoteConfig::OnFetch([&] { ++runs; });
    Create();
    ASSERT_TRUE(Pump([&] { return said() > 0; }));
    Create();  // the loading scene entered again
    Frames(5);
    // The condition is never true, so this just lets 0.3 seconds pass, in which a second message
    // could still appear. The result is of no interest.
    Pump([] { return false; }, 0.3);
    EXPECT_EQ(said(), 1);
    EXPECT_EQ(logs->Count(LogType::Exception), 0);
    EXPECT_EQ(logs->Count(LogType::Error), 0);
    EXPECT_FALSE(RemoteConfig::isFetched());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Int("maxLvl"), 20);
}

}  // namespace
