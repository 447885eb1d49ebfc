// The service clock, the trusted-time answer, the one-shot network time and the trusted
// clock's polling.
#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"

#include <cstdlib>

#include "engine/GameObject.h"
#include "game/core/tests/OnlineFixture.h"
#include "game/core/time/NetworkTime.h"
#include "game/core/time/ServerTime.h"
#include "game/core/time/TimeUtility.h"
#include "game/core/time/TrustedClock.h"

namespace {

using rig::DateTime;
using rig::DateTimeKind;

using ZoneGuard = rig::testing::ZoneScope;

// Serves /time.php from a script: the first request gets answers[0], the second answers[1], and
// requests past the end get the last entry again. With two entries, the fifth request is still
// given answers[1]. The list must not be empty, because back() is called on it.
class TimeSourcesTest : public OnlineTest {
protected:
    void ConfigurePeer() override {
        peer.server().Get("/time.php", [this](const httplib::Request&, httplib::Response& res) {
            std::string body;
            {
                // The handler runs on a thread of the HTTP server while the test reads and clears
                // hits, so the count is taken under the lock.
                std::lock_guard lock(hitsMutex);
                // n is the count before this request, which makes it a zero-based index into
                // answers.
                const int n = hits["/time.php"]++;
                body = n < static_cast<int>(answers.size()) ? answers[n] : answers.back();
            }
            // "500" is a mark in the script rather than a body: it becomes the HTTP status, so a
            // test can mix failures with answers.
            if (body == "500")
                res.status = 500;
            else
                res.set_content(body, "text/plain");
        });
    }
    // Sets the device's clock to a local time.
    void SetDeviceTime(const DateTime& local) {
        // SpecifyKind only labels the value as local; ToUniversalTime then shifts it by the zone's
        // offset. Without the label the test would depend on how an unspecified kind is treated.
        const DateTime utc = DateTime::SpecifyKind(local, DateTimeKind::Local).ToUniversalTime();
        // Ticks are 100 ns each, hence the factor: one second past the Unix epoch is 10,000,000
        // ticks, or 1,000,000,000 ns. The epoch's own ticks come off first, since DateTime counts
        // from year 1.
        clock->Set(rig::WallTime{} +
                   std::chrono::duration_cast<rig::WallTime::duration>(
                       std::chrono::nanoseconds((utc.Ticks() - DateTime::UnixEpochTicks) * 100)));
    }
    std::vector<std::string> answers = {"2024-03-05-17-08-09"};
};

TEST(NetworkTimeAnswer, ReadExactly) {
    struct Case {
        std::string text;
        bool ok;
    };
    // The refused texts are near misses: other separators, unpadded fields, a trailing newline,
    // month 13, hour 24. A lenient parser would let some of them through.
    for (const auto& c : std::vector<Case>{{"2024-03-05-17-08-09", true},
                                           {"2024-03-05 17:08:09", false},
                                           {"", false},
                                           {"2024-3-5-17-8-9", false},
                                           {"2024-03-05-17-08-09\n", false},
                                           {"2024-13-05-17-08-09", false},
                                           {"2024-03-05-24-00-00", false},
                                           {"<html>", false}}) {
        DateTime t;
        // Declared inside the loop, so the check for a message cannot be met by one left over from
        // the previous case.
        std::string error;
        EXPECT_EQ(NetworkTime::ParseAnswer(c.text, t, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t, DateTime(2024, 3, 5, 17, 8, 9));
            EXPECT_EQ(t.Kind(), DateTimeKind::Unspecified);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

// Runs as one sequence in which later times build on earlier ones: 12:00:00 at the start, 2
// seconds, then 6 more, which gives the 12:00:08 expected below.
TEST_F(TimeSourcesTest, ServiceClockStartsFromTheDeviceAndTicksInRealTime) {
    SetDeviceTime(DateTime(2024, 3, 5, 12, 0, 0));
    std::vector<bool> outcomes;
    ServerTime* service = ServerTime::GetInstance();
    service->Initialize([&](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{true});  // inside the call
    EXPECT_EQ(ServerTime::Now(), DateTime(2024, 3, 5, 12, 0, 0));
    world->SetTimeScale(0.0f);  // the game's time scale does not matter
    Seconds(2.0f);
    EXPECT_EQ(ServerTime::Now(), DateTime(2024, 3, 5, 12, 0, 2));
    Seconds(6.0f);  // the start-up timer never reports a failure
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // Regaining focus takes the device's time again.
    SetDeviceTime(DateTime(2024, 3, 6, 8, 30, 0));
    world->SetApplicationFocus(false);
    // The device already says 6 March, but losing focus alone changes nothing: the clock still
    // shows its start plus the 8 seconds that passed.
    EXPECT_EQ(ServerTime::Now(), DateTime(2024, 3, 5, 12, 0, 8));
    world->SetApplicationFocus(true);
    EXPECT_EQ(ServerTime::Now(), DateTime(2024, 3, 6, 8, 30, 0));
}

TEST_F(TimeSourcesTest, DayPassedCountsCalendarDates) {
    struct Case {
        DateTime now, from;
        int days;
        bool passed;
    };
    // Dates are subtracted, not hours. From 23:59 to 00:01 is two minutes but one day passed,
    // while 00:00 to 23:59 of the same date is none. A start in the future gives -1, which is
    // below the 1 asked for.
    const std::vector<Case> cases = {
        {DateTime(2024, 3, 5, 0, 1, 0), DateTime(2024, 3, 4, 23, 59, 0), 1, true},
        {DateTime(2024, 3, 5, 23, 59, 0), DateTime(2024, 3, 5, 0, 0, 0), 1, false},
        {DateTime(2024, 3, 5, 0, 0, 0), DateTime(2024, 3, 3, 23, 0, 0), 2, true},
        {DateTime(2024, 3, 5, 0, 0, 0), DateTime(2024, 3, 4, 1, 0, 0), 2, false},
        {DateTime(2024, 3, 1, 9, 0, 0), DateTime(2024, 2, 28, 9, 0, 0), 2, true},  // leap day
        {DateTime(2024, 3, 5, 0, 0, 0), DateTime(2024, 3, 6, 0, 0, 0), 1, false},
    };
    for (const auto& c : cases) {
        // The clock takes the device's time when it is created, so the old instance must be gone
        // and the new device time set before GetInstance builds the next one.
        if (ServerTime* old = ServerTime::instance())
            rig::Object::DestroyImmediate(old->gameObject());
        SetDeviceTime(c.now);
        ServerTime::GetInstance();
        EXPECT_EQ(ServerTime::CheckDayPassed(c.from, c.days), c.passed)
            << c.from.ToString() << " -> " << c.now.ToString() << " days " << c.days;
    }
}

TEST_F(TimeSourcesTest, TimeStringHasSevenDigitsAndTheZone) {
    ZoneGuard zone("Etc/GMT-3");  // three hours east of UTC
    // The 500 ms are 5,000,000 ticks, which print as the seven digits .5000000.
    const DateTime t = DateTime(2024, 3, 5, 17, 8, 9, 500, DateTimeKind::Local);
    EXPECT_EQ(ServerTime::ToTimeString(t), "2024-03-05T17:08:09.5000000+03:00");
}

TEST_F(TimeSourcesTest, OneShotNetworkTimeAddsTheDaysOffset) {
    struct Case {
        std::string answer;
        std::optional<DateTime> expected;
    };
    for (const auto& c : std::vector<Case>{{"2024-03-05-17-08-09", DateTime(2024, 3, 7, 17, 8, 9)},
                                           {"2024-03-05 17:08:09", std::nullopt},
                                           {"500", std::nullopt}}) {
        SCOPED_TRACE(c.answer);
        answers = {c.answer};
        {
            std::lock_guard lock(hitsMutex);
            hits.clear();
        }
        // A TimeUtility that finds another one removes itself, so the previous case's object has
        // to go before this case creates its own.
        if (TimeUtility* old = TimeUtility::Instance())
            rig::Object::DestroyImmediate(old->gameObject());
        auto* utility = rig::GameObject::Create("TimeUtility")->AddComponent<TimeUtility>();
        utility->InternetTimeDaysOffset = 2;
        std::optional<DateTime> got;
        TimeUtility::GetNetworkTime([&](DateTime t) { got = t; });
        ASSERT_TRUE(Pump([&] { return Hits("/time.php") == 1; }));
        // In the failing cases no call is expected, so this waits 0.2 for a wrong one. The result
        // of Pump is ignored because the comparison below decides.
        Pump([&] { return got.has_value(); }, c.expected ? 10.0 : 0.2);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(TimeSourcesTest, ASecondTimeUtilityRemovesItself) {
    auto* first = rig::GameObject::Create("TimeUtility")->AddComponent<TimeUtility>();
    // The Ref turns false once its object is destroyed, which lets the test see that the whole
    // second object goes and not just its component.
    rig::Ref<rig::GameObject> second(rig::GameObject::Create("Again"));
    second->AddComponent<TimeUtility>();
    Frames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(TimeUtility::Instance(), first);
}

// Stands for the database component that hosts the trusted clock.
class ClockHost : public rig::MonoBehaviour {};

class TrustedClockTest : public TimeSourcesTest {
protected:
    void SetUp() override {
        TimeSourcesTest::SetUp();
        host = rig::GameObject::Create("DataBase")->AddComponent<ClockHost>();
    }
    // Lets the refresher run: waits for the n-th request, then for its outcome.
    void AwaitRequest(int n) {
        ASSERT_TRUE(Pump([&] { return Hits("/time.php") >= n; })) << "request " << n;
        Pump([] { return rig::Http::InFlight() == 0; });
        Frames(3);
    }
    rig::MonoBehaviour* host = nullptr;
};

TEST_F(TrustedClockTest, FirstAnswerSetsTheClockThenItTicks) {
    answers = {"2024-01-31-23-59-59"};
    TrustedClock::NetworkTimeLoader(host);
    AwaitRequest(1);
    ASSERT_TRUE(TrustedClock::NetworkTimeLoaded());
    EXPECT_TRUE(TrustedClock::TimeHandlerStarted());
    // The answer was the last second of January. By the time AwaitRequest returns the clock has
    // ticked once, so it has already crossed into February. The 120 frames below add two more
    // seconds.
    EXPECT_EQ(TrustedClock::GetNetworkDateTime(), DateTime(2024, 2, 1, 0, 0, 0));
    world->SetTimeScale(0.0f);  // real seconds, not game seconds
    Frames(120);
    EXPECT_EQ(TrustedClock::GetNetworkDateTime(), DateTime(2024, 2, 1, 0, 0, 2));
}

TEST_F(TrustedClockTest, PollingGoesOnAfterSuccessesAndEndsAtTheFirstFailure) {
    struct Case {
        std::string name;
        std::vector<std::string> answers;
        int requests;  // all the requests of the run
    };
    const std::vector<Case> cases = {
        {"failure at once", {"500"}, 1},
        {"unreadable at once", {"not a time"}, 1},
        {"two answers, then an error", {"2024-01-01-00-00-00", "2024-01-01-00-01-00", "500"}, 3},
        {"an answer, then an unreadable one",
         {"2024-01-01-00-00-00", "2024-01-01 00:00:45", "2024-01-01-00-02-00"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock's state is static and outlives a case, so it is reset before the next run
        // starts.
        TrustedClock::ResetState();
        {
            std::lock_guard lock(hitsMutex);
            hits.clear();
        }
        answers = c.answers;
        TrustedClock::NetworkTimeLoader(host);
        // In the third case request 1 goes out at the start, request 2 after the pause, and
        // request 3 gets the 500 that ends polling. In the fourth, the second answer is
        // unreadable, so the valid third one is never asked for.
        for (int n = 1; n <= c.requests; ++n) {
            AwaitRequest(n);
            Seconds(46.0f);  // past the 45-second pause
        }
        // Long after the last request, nothing more is asked.
        Seconds(100.0f);
        // The condition is never true, so this runs to its limit and gives a stray request the
        // time to reach the server and be counted.
        Pump([] { return false; }, 0.2);
        EXPECT_EQ(Hits("/time.php"), c.requests);
    }
}

TEST_F(TrustedClockTest, ALaterAnswerMovesTheRunningClock) {
    answers = {"2024-01-01-00-00-00", "2024-06-01-12-00-00", "500"};
    TrustedClock::NetworkTimeLoader(host);
    AwaitRequest(1);
    Seconds(46.0f);
    AwaitRequest(2);
    const DateTime t = TrustedClock::GetNetworkDateTime();
    // A clock that ignored the second answer would still be in the first minute of January. The
    // five-second window leaves room for ticks during the wait.
    EXPECT_GE(t, DateTime(2024, 6, 1, 12, 0, 0));
    EXPECT_LT(t, DateTime(2024, 6, 1, 12, 0, 5));
}

}  // namespace
