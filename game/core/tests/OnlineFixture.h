#pragma once
// A World with a loopback HTTP peer whose address every host setting points at, and the
// online services' process-wide state reset around each test.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "engine/ProcessState.h"
#include "engine/testing/TestSupport.h"
#include "game/core/online/RemoteConfig.h"
#include "game/core/online/WebService.h"
#include "game/core/time/TimeService.h"
#include "game/core/time/TrustedClock.h"
#include "services/GamesServices.h"
#include "services/RemoteConfigService.h"
#include "services/Settings.h"
#include "services/tests/LoopbackPeers.h"

class OnlineTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetAll();
        ConfigurePeer();
        peer.Start();
        for (const char* key :
             {"TimeServerHost", "ServerTimeHost", "IPLookupHost", "TranslatorHost"})
            rig::Settings::Set(key, peer.url());
        rig::Settings::Set("RemoteConfigFile", "");
        TimeService::GetInstance();
    }
    void TearDown() override {
        peer.Stop();
        WorldTest::TearDown();
        ResetAll();
    }
    static void ResetAll() { rig::ProcessState::Reset(); }
    // Extra routes before the peer starts.
    virtual void ConfigurePeer() {}

    // Counts the requests for each path.
    void Count(const std::string& path) {
        std::lock_guard lock(hitsMutex);
        ++hits[path];
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(hitsMutex);
        return hits[path];
    }

    bool Pump(const std::function<bool()>& done, double limit = 10.0) {
        return rig::testing::Pump(done, limit);
    }

    rig::testing::HttpPeer peer;
    std::mutex hitsMutex;
    std::map<std::string, int> hits;
};
