/*
 * Judges writes that need more than a look at one path: one check limits a message's text, the
 * other follows a trade through the update that settles it. Both return an empty string when the
 * write may go on, else the reason. The settlement works out both inventories again from the state
 * before the write and compares them with what the update stores, so the client's own result is
 * not relied on. SocialChecks hands the checks out by name.
 */
#include "server/SocialRules.h"

#include "services/CloudTrade.h"

namespace rig::server {
namespace {

// A missing node becomes a null json, so the callers' is_object tests turn it away too.
json Exported(const std::optional<json>& v) {
    return v ? CloudExport(*v) : json();
}

CloudPath Inventory(const std::string& hash) {
    return {"Rigsmith", "Users", hash, "Inventory"};
}

std::string Registered(const Access& a) {
    return a.caller.empty() ? "the connection has no identity" : "";
}

// The stored form of an inventory as the settlement leaves it (nothing for an empty one).
std::optional<json> StoredInventory(const json& inventory, size_t depth) {
    std::optional<json> out;
    if (!CloudNormalize(inventory, depth, out).empty()) return std::nullopt;
    return out;
}

// Looks only at the length: a removal, or a message without a text string, passes. The size counts
// bytes, so 500 plain letters pass and 501 do not, and 250 two-byte characters already fill it.
std::string ShortText(Access& a, const std::vector<std::string>&) {
    if (!a.after) return "";
    const json m = Exported(a.after);
    if (!m.is_object() || !m.contains("messageText") || !m["messageText"].is_string()) return "";
    return m["messageText"].get<std::string>().size() <= kMaxDialogTextBytes
               ? ""
               : "a message's text is at most " + std::to_string(kMaxDialogTextBytes) + " bytes";
}

// The write of `offerer`'s inventory by another player: allowed only inside an update that
// removes a pending offer of `offerer` in a dialog of the two, and writes both inventories as
// that offer's swap of what they hold now.
std::string TradeSettlement(Access& a, const std::vector<std::string>& args) {
    if (auto e = Registered(a); !e.empty()) return e;
    const std::string& offerer = args[0];
    if (a.caller == offerer) return "the node is the player's own";
    if (!a.batch) return "a settlement is one update";
    const CloudChange* offerRemoval = nullptr;
    const CloudChange* ownInventory = nullptr;
    json offer;
    for (const CloudChange& c : *a.batch) {
        if (c.path == Inventory(a.caller)) ownInventory = &c;
        const bool isMessage = c.path.size() == 5 && c.path[0] == "Rigsmith" &&
                               c.path[1] == "Dialogs" && c.path[3] == "messages";
        if (!isMessage || c.value) continue;
        // load reads the state before the write, so the offer is still there although this update
        // removes it.
        const json before = Exported(a.load(c.path));
        if (!before.is_object() || before.value("messageType", -1) != 2 ||
            !before.contains("trade") || !before["trade"].is_object() ||
            before["trade"].value("status", 0) != 0 || !before.contains("sender") ||
            !before["sender"].is_object() || before["sender"].value("userHash", "") != offerer)
            continue;
        const std::string& id = c.path[2];
        // Membership comes from the server's own records, not from anything in the message.
        auto member = [&](const std::string& hash) {
            return a.load({Rules::kServerRoot, "dialogs", id, "members", hash}).has_value();
        };
        if (!member(a.caller) || !member(offerer)) continue;
        offerRemoval = &c;
        offer = before["trade"];
    }
    if (!offerRemoval) return "no pending offer of the player is settled in the same update";
    if (!ownInventory) return "a settlement writes both inventories";
    json offererNow = Exported(a.load(Inventory(offerer)));
    json accepterNow = Exported(a.load(Inventory(a.caller)));
    if (!SettleTrade(offererNow, accepterNow, offer))
        return "a part of the offer is no longer held";
    // An inventory path has four keys whoever owns it, so one depth serves both.
    const size_t depth = Inventory(offerer).size();
    // Compared in stored form, where an empty inventory is nothing: a player left without parts
    // must show up here as a removal.
    if (!CloudSame(StoredInventory(offererNow, depth), a.after) ||
        !CloudSame(StoredInventory(accepterNow, depth), ownInventory->value))
        return "the inventories are not the offer's swap";
    return "";
}

}  // namespace

const std::map<std::string, std::pair<size_t, AccessCheck>>& SocialChecks() {
    static const std::map<std::string, std::pair<size_t, AccessCheck>> checks = {
        {"shortText", {0, &ShortText}},
        {"tradeSettlement", {1, &TradeSettlement}},
    };
    return checks;
}

}  // namespace rig::server
