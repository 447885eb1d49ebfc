/*
 * Builds a new player's record, picks the inventory the game works on, and makes the small cards
 * that describe the player. The battle flag is shared state: while it is set, reads and writes of
 * the inventory go to a separate battle one, and the saved inventory is left as it was.
 */
#include "game/user/User.h"

#include <algorithm>
#include <type_traits>

#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/RecordOps.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/EditorHelper.h"
#include "game/pcmodel/PCGenerator.h"

namespace Caseworks::User {

rig::DateTime OnlineInfo::GetLastActivityTime() const {
    rig::DateTime result;
    if (lastActivityTime) rig::DateTime::TryParse(*lastActivityTime, result);
    return result;
}

// The expiry is now plus duration and replaces an earlier one: a two-hour ban set during a one-day
// ban leaves two hours.
void BanInfo::SetBan(const std::string& reason, rig::TimeSpan duration) {
    banned = true;
    banExpiringTime = (rig::DateTime::Now() + duration).ToString("yyyy-MM-ddTHH:mm:ss.fffffffK");
    banReason = reason;
}

User::User(std::string userName_, int32_t avatarId_) {
    version = 1;
    userHash = EditorHelper::createUserHash(25);
    accountInfo = std::make_shared<AccountInfo>();
    userName = std::move(userName_);
    discordKey.reset();
    avatarId = avatarId_;
    tutorialPassed = false;
    stats = std::make_shared<Statistics>();
    property = std::make_shared<Property>();
    currency = std::make_shared<Currency>();
    orders = std::make_shared<OrdersSystem>();
    // The saved inventory itself, whatever the battle flag says.
    inventory = std::make_shared<Inventory>();
    friends = std::make_shared<Friends>();
    dialogReferences = std::make_shared<DialogReferences>();
    skills = std::make_shared<Skills>();
    ownShop = std::make_shared<OwnShop>();
    miningRoom = std::make_shared<MiningRoom>();
    quantumRoom = std::make_shared<QuantumRoom>();
    contract = Contract::Random();
    dailyReward.reset();
    darkNetUpgrade = false;
    openedRooms = std::set<int32_t>{0};
    openedMonitors = std::set<int32_t>{0};
}

// The answer depends on the flag at this moment, so ask again after a battle starts or ends; a
// kept pointer still names the other inventory.
std::shared_ptr<Inventory> User::GetInventory() {
    if (BattleService::IsBattleActive) {
        if (!battleInventory) battleInventory = std::make_shared<Inventory>();
        return battleInventory;
    }
    return inventory;
}

void User::SetInventory(std::shared_ptr<Inventory> value) {
    if (BattleService::IsBattleActive)
        battleInventory = std::move(value);
    else
        inventory = std::move(value);
}

MiniUser User::ToMiniUser() const {
    return MiniUser(userHash, userName, avatarId);
}

// The parts on the card come from up to three random computers, not from the player's inventory.
BattleMiniUser User::ToBattleMiniUser() const {
    Caseworks::Data::ItemStack stack;
    for (int i = 0; i < 3; ++i) {
        // A random computer of the catalogue; none while no complete one can be drawn.
        if (auto pc = Caseworks::Data::GenerateRandom()) stack.Add(pc->GetItems());
    }
    BattleMiniUser card;
    card.userName = userName;
    card.avatarId = avatarId;
    card.skillFactor = 1;
    card.derivedData = JSON::ToClassified(stack);
    BattleStats battleStats = BattleStats::Load();
    card.winsCount = battleStats.winsCount;
    // Reversed, then cut to eight: of ten games g0 to g9 the card lists g9 down to g2.
    std::vector<bool> history(battleStats.gameHistory.rbegin(), battleStats.gameHistory.rend());
    if (history.size() > 8) history.resize(8);
    card.gameHistory = std::move(history);
    card.level = std::to_string(stats ? stats->usrLvl.Level() : 1);
    return card;
}

namespace {

// Entries are cloned first, so that setting wear and hash does not change the catalogue; the new
// hash gives the copy an identity of its own.
template <class T>
void AddCopies(const std::vector<std::shared_ptr<T>>& catalogue,
               std::vector<std::shared_ptr<T>>& list) {
    for (const auto& entry : catalogue) {
        if (!entry) continue;
        auto copy = std::make_shared<T>(rig::serial::Clone(*entry));
        copy->wear = 100;
        copy->hwHash = Caseworks::Data::detail::NewHWHash();
        list.push_back(std::move(copy));
    }
}

}  // namespace

void User::AddAllItems() {
    using Caseworks::Data::HardWareDB;
    auto inv = GetInventory();
    // Outside a battle the saved inventory may be missing.
    if (!inv) return;
    // A kind names its catalogue list and the matching list in the inventory, so one generic call
    // serves each kind visited.
    Caseworks::Data::ForEachKindInDrawOrder([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        AddCopies(*K::inCatalogue, (*inv).*K::inStack);
    });
}

}  // namespace Caseworks::User
