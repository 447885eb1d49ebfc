// Two members, each a game process of its own on one rigsmith-server, withdraw the same part of
// their company's inventory at once: one gets it, the other is told it is gone, and the part
// is in exactly one place afterwards.
//
// The member processes are this test program started again with RIGSMITH_COMPANY_MEMBER set;
// the test "CompanyMember.Process" is then the member's whole life (skipped otherwise).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "game/catalogue/tests/CatalogueFixtures.h"
#include "game/companies/CompaniesController.h"
#include "game/companies/CompanyInventory.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/tests/UserFixture.h"
#include "server/loopback/Processes.h"
#include "services/ServerCloudDatabase.h"

namespace Caseworks::Companies {
namespace {

using Caseworks::Data::CPU;
using Caseworks::Data::testing::Part;
using Caseworks::User::DataBaseController;
using rig::server::testing::Child;
using rig::server::testing::ServerProcess;

std::mutex outMutex;
// The "> " prefix sets answers apart from the test framework's own output on the same stream. The
// flush in endl matters because the race test waits for each line, which could otherwise sit in
// this process's buffer.
void Say(const std::string& line) {
    std::lock_guard lock(outMutex);
    std::cout << "> " << line << std::endl;
}

// A member's game: "> ready" once it is a member of RMD, then answers
//   deposit HASH    puts a processor of that hash (made for it) into the company's inventory
//   withdraw HASH   takes the processor of that hash out of it
//   count           the processors it holds
class CompanyMember : public Caseworks::User::testing::UserTest {};

TEST_F(CompanyMember, Process) {
    const char* name = std::getenv("RIGSMITH_COMPANY_MEMBER");
    // In an ordinary run of the whole program the variable is unset and this test steps aside.
    // Otherwise it would wait for commands on standard input.
    if (!name) GTEST_SKIP() << "run by the race test as a member's game";
    const std::string url = std::getenv("RIGSMITH_COMPANY_URL");
    auto user = NewLocalUser(name, 1);
    user->userHash = name;
    rig::PlayerPrefs::SetString("UserHash", name);
    auto client = std::make_shared<rig::ServerCloudClient>(url);
    rig::CloudDatabase::SetDefaultInstance(client);
    // Runs frames until the condition holds or 5000 rounds have passed, ten seconds at the least,
    // then returns its final state.
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return client->IsConnected(); }));
    std::optional<bool> step;
    CompaniesController::Load(rig::DateTime::UtcNow(), [&](bool ok) { step = ok; });
    ASSERT_TRUE(until([&] { return step.has_value(); }) && *step);
    // Cleared so that the wait for the join cannot end at once on the load's answer.
    step.reset();
    CompaniesController::JoinToCompany("RMD", [&](bool ok) { step = ok; });
    ASSERT_TRUE(until([&] { return step.has_value(); }) && *step);
    Say("ready");

    std::vector<std::string> lines;
    std::mutex m;
    std::atomic<bool> eof{false};
    // Reading standard input blocks, so it has a thread of its own. The main thread has to go on
    // running frames for the database callbacks to arrive.
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard lock(m);
            lines.push_back(line);
        }
        // Set once the input closes, which ends the command loop, so a member does not go on
        // waiting when nobody can send it anything.
        eof = true;
    });
    reader.detach();
    while (!eof) {
        std::string line;
        {
            // Held only while one line is taken off the front, so the reader can add more while a
            // command runs.
            std::lock_guard lock(m);
            if (!lines.empty()) {
                line = lines.front();
                lines.erase(lines.begin());
            }
        }
        // With nothing to do it still runs a frame, so changes from the server keep arriving
        // between commands.
        if (line.empty()) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        std::istringstream in(line);
        std::string command, hash;
        in >> command >> hash;
        if (command == "quit") break;
        if (command == "count") {
            Say("count " + std::to_string(user->inventory->cpu.size()));
        } else if (command == "deposit") {
            // The part is put into the member's own inventory first, because a deposit moves it
            // from there to the company. It carries the hash from the command, by which both
            // members find it later.
            auto cpu = Part<CPU>("RMD", "R5");
            cpu->hwHash = hash;
            user->inventory->cpu.push_back(cpu);
            std::optional<InventoryMove> out;
            CompanyInventory::Deposit("RMD", cpu, [&](InventoryMove mv) { out = mv; });
            until([&] { return out.has_value(); });
            Say(std::string("deposit ") + (out ? InventoryMoveName(*out) : "none"));
        } else if (command == "withdraw") {
            // Reads the company's inventory anew for every withdrawal, since the other member may
            // have changed it since.
            std::optional<Data::ItemStack> stack;
            bool read = false;
            CompanyInventory::Load("RMD", [&](std::optional<Data::ItemStack> s, bool) {
                stack = std::move(s);
                read = true;
            });
            until([&] { return read; });
            std::shared_ptr<Data::Item> item;
            if (stack)
                for (auto& c : stack->cpu)
                    if (c && c->hwHash == hash) item = c;
            // The part was already missing from the list just read, so the other member was faster
            // by a full step. The answer has the same form as the one built from Withdraw's
            // outcome, so the race test need not know at which point the part was lost.
            if (!item) {
                Say("withdraw Gone");
                continue;
            }
            std::optional<InventoryMove> out;
            // Both members can get this far with the same part in their lists. Which of them
            // receives it is settled by this call.
            CompanyInventory::Withdraw("RMD", item, [&](InventoryMove mv) { out = mv; });
            until([&] { return out.has_value(); });
            Say(std::string("withdraw ") + (out ? InventoryMoveName(*out) : "none"));
        }
    }
    rig::CloudDatabase::SetDefaultInstance(nullptr);
    CompaniesController::Reset();
}

// Not a game fixture: this side only starts processes and compares their answers.
class CompanyInventoryRace : public ::testing::Test {
protected:
    // The child inherits these variables when it starts, and they are removed right after so that
    // no later process takes itself for a member. They are set for the whole process, so members
    // are started one after another.
    std::unique_ptr<Child> Member(const std::string& url, const std::string& name) {
        std::filesystem::create_directories(dir.File(name));
        setenv("RIGSMITH_COMPANY_MEMBER", name.c_str(), 1);
        setenv("RIGSMITH_COMPANY_URL", url.c_str(), 1);
        // Starts the running test binary again, with a filter that leaves it just the member's
        // test.
        auto child = std::make_unique<Child>(
            std::vector<std::string>{"/proc/self/exe", "--gtest_filter=CompanyMember.Process"},
            dir.File(name + ".log"));
        unsetenv("RIGSMITH_COMPANY_MEMBER");
        unsetenv("RIGSMITH_COMPANY_URL");
        return child;
    }
    rig::testing::TempDir dir;
};

TEST_F(CompanyInventoryRace, TwoMembersWithdrawingOnePartNeverBothGetIt) {
    ServerProcess server("sqlite:" + dir.File("tree.db"), dir.File("server.log"),
                         {"--company-battle-seconds", "0"});
    auto ann = Member(server.url(), "ann");
    auto bob = Member(server.url(), "bob");
    ASSERT_EQ(ann->WaitLine("> ready", 30), "> ready")
        << rig::server::testing::ReadFile(dir.File("ann.log"));
    ASSERT_EQ(bob->WaitLine("> ready", 30), "> ready");
    // Each round uses a new hash, CPU00, CPU01 and CPU02, so a part taken in an earlier round
    // cannot be mistaken for this one.
    for (int round = 0; round < 3; ++round) {
        const std::string hash = "CPU0" + std::to_string(round);
        ann->Send("deposit " + hash);
        // The deposit must be finished before either withdrawal is sent, or "Gone" could mean that
        // the part had not arrived yet.
        ASSERT_EQ(ann->WaitLine("> deposit", 20), "> deposit Done");
        // Both commands go out before either answer is awaited, so that the withdrawals overlap.
        ann->Send("withdraw " + hash);
        bob->Send("withdraw " + hash);
        const std::string a = ann->WaitLine("> withdraw", 20), b = bob->WaitLine("> withdraw", 20);
        // The comparisons add up as 0 or 1, so the sum is 1 only when exactly one member got the
        // part. The next check makes sure that the other was told "Gone" and did not time out or
        // fail in some other way.
        EXPECT_EQ((a == "> withdraw Done") + (b == "> withdraw Done"), 1) << a << " / " << b;
        EXPECT_TRUE(a == "> withdraw Gone" || b == "> withdraw Gone") << a << " / " << b;
    }
    ann->Send("count");
    bob->Send("count");
    const std::string a = ann->WaitLine("> count"), b = bob->WaitLine("> count");
    // "> count " is 8 characters long, so the number starts at index 8. Three rounds made three
    // parts, and however they are split, such as 2 and 1, the total shows none lost or doubled.
    EXPECT_EQ(std::stoi(a.substr(8)) + std::stoi(b.substr(8)), 3) << a << " / " << b;
    ann->Send("quit");
    bob->Send("quit");
}

}  // namespace
}  // namespace Caseworks::Companies
