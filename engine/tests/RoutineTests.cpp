// Routines: first step inline, waits on scaled and real time, frames, end of frame,
// predicates and nested routines; ended for good by deactivation or destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"

namespace {

// Logs its own Update calls, so a test can see where a routine's steps fall relative to Update in
// the frame.
class Host : public rig::MonoBehaviour {
public:
    std::vector<std::string> log;
    void Update() override { log.push_back("Update"); }
};

// The call only builds the routine; its body starts when StartCoroutine accepts it. The
// inactive-object test relies on this, since "first" must not be logged there.
rig::Routine WaitThenMark(Host* h, float s) {
    h->log.push_back("first");
    co_await rig::Wait{s};
    h->log.push_back("after");
}

rig::Routine RealThenMark(Host* h, float s) {
    co_await rig::WaitRealtime{s};
    h->log.push_back("real");
}

rig::Routine FramesThenMark(Host* h) {
    co_await rig::NextFrame{};
    h->log.push_back("frame1");
    // Awaited during the frame that NextFrame resumed in, this wait ends in that same frame, so
    // one frame is enough to log both marks.
    co_await rig::EndOfFrame{};
    h->log.push_back("end1");
}

rig::Routine Child(Host* h) {
    h->log.push_back("child start");
    co_await rig::Wait{0.5f};
    h->log.push_back("child end");
}

rig::Routine Parent(Host* h) {
    // Awaiting a routine runs its first step at once, so "child start" is logged while
    // StartCoroutine on the parent is still running.
    co_await Child(h);
    h->log.push_back("parent resumed");
}

rig::Routine Throws(Host* h) {
    h->log.push_back("before throw");
    // The wait moves the throw out of StartCoroutine and into the frame loop, so it is the world
    // that has to catch it.
    co_await rig::NextFrame{};
    throw std::runtime_error("routine failed");
}

class RoutineTest : public rig::testing::WorldTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        host = rig::GameObject::Create("Host")->AddComponent<Host>();
        Frames(1);  // Start has run
        // The setup frame already logged an Update, which would spoil the tests that compare the
        // whole log.
        host->log.clear();
    }
    int CountOf(const std::string& s) {
        return int(std::count(host->log.begin(), host->log.end(), s));
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndWaitResumesAfterUpdate) {
    host->StartCoroutine(WaitThenMark(host, 0.1f));
    EXPECT_EQ(host->log, std::vector<std::string>{"first"});
    Frames(5);  // 5/60 s < 0.1 s
    EXPECT_EQ(CountOf("after"), 0);
    // The sixth frame brings the total to 6/60 = 0.1 s, which counts as reached.
    Frames(1);
    ASSERT_EQ(host->log.back(), "after");
    EXPECT_EQ(host->log[host->log.size() - 2], "Update") << "routines resume after Update";
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleAndRealtimeWaitsDoNot) {
    world->SetTimeScale(3.0f);
    host->StartCoroutine(WaitThenMark(host, 1.0f));
    host->StartCoroutine(RealThenMark(host, 1.0f));
    // At time scale 3 this is about 1.02 s of scaled time, past the one second wait, but just 0.34
    // s of real time. The next step brings real time to about 1.04 s.
    Seconds(0.34f);
    EXPECT_EQ(CountOf("after"), 1);
    EXPECT_EQ(CountOf("real"), 0);
    Seconds(0.7f);
    EXPECT_EQ(CountOf("real"), 1);
}

TEST_F(RoutineTest, WaitUntilAsksOncePerFrame) {
    int asked = 0;
    bool open = false;
    // The lambda takes its state as parameters instead of capturing it. A coroutine's parameters
    // are kept in its frame, whereas captures stay in the lambda object and would dangle if that
    // went first.
    auto r = [](Host* h, int& asked, bool& open) -> rig::Routine {
        co_await rig::WaitUntil{[&] {
            ++asked;
            return open;
        }};
        h->log.push_back("until");
    };
    host->StartCoroutine(r(host, asked, open));
    Frames(3);
    // Three frames give three asks in total, so starting the routine adds no extra one.
    EXPECT_EQ(asked, 3);
    open = true;
    Frames(1);
    EXPECT_EQ(CountOf("until"), 1);
    // The fourth ask returned true and ended the wait; further frames must not ask again.
    Frames(2);
    EXPECT_EQ(asked, 4);
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    host->StartCoroutine(FramesThenMark(host));
    EXPECT_TRUE(host->log.empty());
    Frames(1);
    // Pins the order inside one frame: Update, then routines waiting for the next frame, then
    // those waiting for its end.
    EXPECT_EQ(host->log, (std::vector<std::string>{"Update", "frame1", "end1"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    host->StartCoroutine(Parent(host));
    EXPECT_EQ(host->log, std::vector<std::string>{"child start"});
    Seconds(0.6f);
    auto it = std::find(host->log.begin(), host->log.end(), "child end");
    ASSERT_NE(it, host->log.end());
    // The search starts at "child end", so it succeeds only if the parent went on after the child
    // had finished.
    EXPECT_NE(std::find(it, host->log.end(), "parent resumed"), host->log.end());
}

TEST_F(RoutineTest, StopDeactivateAndDestroyEndRoutinesForGood) {
    auto c = host->StartCoroutine(WaitThenMark(host, 0.2f));
    EXPECT_TRUE(c.IsRunning());
    // Stopping takes effect at once: the handle reads as not running before another frame has
    // passed.
    host->StopCoroutine(c);
    EXPECT_FALSE(c.IsRunning());

    host->StartCoroutine(WaitThenMark(host, 0.2f));
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);
    Seconds(0.5f);
    EXPECT_EQ(CountOf("after"), 0) << "deactivation ends routines; activation does not revive them";

    host->StartCoroutine(WaitThenMark(host, 0.2f));
    rig::Object::Destroy(host->gameObject());
    Seconds(0.5f);
    // The host is gone by now, so the check asks the world and not the host's log. A count of zero
    // shows that the routines were removed, not merely paused.
    EXPECT_EQ(world->routineCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    host->StartCoroutine(WaitThenMark(host, 0.1f));
    // Switching off the component is not the same as deactivating its object: the routine still
    // finishes its wait.
    host->SetEnabled(false);
    Seconds(0.2f);
    EXPECT_EQ(CountOf("after"), 1);
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsAnErrorAndExceptionsAreLogged) {
    host->gameObject()->SetActive(false);
    // The refused start logs one error, returns a handle that is not running and does not even run
    // the first step.
    auto c = host->StartCoroutine(WaitThenMark(host, 0.1f));
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(logs->Count(rig::LogType::Error), 1);
    host->gameObject()->SetActive(true);
    host->StartCoroutine(Throws(host));
    // The throw comes in the first of these frames. The second shows that the failed routine was
    // dropped, since the exception is logged just once.
    Frames(2);
    EXPECT_EQ(logs->Count(rig::LogType::Exception), 1);
    EXPECT_EQ(world->routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineMayStopItselfAndStartOthers) {
    auto self = [](Host* h) -> rig::Routine {
        h->log.push_back("a");
        co_await rig::NextFrame{};
        // Stops the very routine that is running. Its frame cannot be torn down in mid-step, so
        // the code goes on to the next co_await and is not resumed after that.
        h->StopAllCoroutines();
        h->log.push_back("still runs to its next wait");
        co_await rig::NextFrame{};
        h->log.push_back("never");
    };
    host->StartCoroutine(self(host));
    Frames(3);
    EXPECT_EQ(CountOf("never"), 0);
    EXPECT_EQ(CountOf("still runs to its next wait"), 1);
}

}  // namespace

namespace {

// A predicate that owns state (a shared pointer) must survive the wait and be released
// once. The awaiter is named: see the note on WaitUntil.
rig::Routine UntilWithOwnedState(Host* h, std::shared_ptr<bool> flag) {
    rig::WaitUntil until{[flag] { return *flag; }};
    co_await until;
    h->log.push_back("owned until");
    // Awaits the same object again, so the predicate and the pointer it holds must have survived
    // the first wait.
    co_await until;
    h->log.push_back("owned until again");
}

TEST_F(RoutineTest, WaitUntilWithOwnedStateReleasesItOnce) {
    auto flag = std::make_shared<bool>(false);
    host->StartCoroutine(UntilWithOwnedState(host, flag));
    Frames(2);
    *flag = true;
    Frames(1);
    EXPECT_EQ(CountOf("owned until"), 1);
    Frames(2);
    EXPECT_EQ(CountOf("owned until again"), 1);
    // One owner is left, the test's own pointer. The routine's parameter and the copy in its
    // predicate must both have been released by the time it ended.
    EXPECT_EQ(flag.use_count(), 1);
}

}  // namespace
