#pragma once
// The friend trade's arithmetic on inventories as the cloud tree holds them (JSON objects of
// part lists by kind, each part with its "hwHash"): the accepting game and the server that
// checks its settlement compute the same two inventories from the same two, so the server can
// accept a settlement only when it is exactly the pending offer's swap.
//
// A trade names parts by hash per kind: "inItems" are what the offering player gives,
// "outItems" what he asks of the accepting player. Settle first moves the asked parts from the
// accepter to the offerer, then the given parts from the offerer to the accepter; each hash
// moves the first part of its kind with that hash, appended at the end of the receiver's list.
// Parts move as they are stored, every field kept.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace rig {

// Moves one part per hash of `hashes` (an object of hash lists by kind) from `from` to `to`;
// false (the two left part way) when a hash is not held.
inline bool MoveTradeParts(nlohmann::json& from, nlohmann::json& to, const nlohmann::json& hashes) {
    if (!hashes.is_object()) return hashes.is_null();
    if (!from.is_object()) from = nlohmann::json::object();
    if (!to.is_object()) to = nlohmann::json::object();
    for (auto& [kind, list] : hashes.items()) {
        if (!list.is_array()) return false;
        for (auto& hash : list) {
            if (!hash.is_string()) return false;
            auto held = from.find(kind);
            if (held == from.end() || !held->is_array()) return false;
            auto it = std::find_if(held->begin(), held->end(), [&](const nlohmann::json& part) {
                return part.is_object() && part.contains("hwHash") && part["hwHash"] == hash;
            });
            if (it == held->end()) return false;
            nlohmann::json part = *it;
            held->erase(it);
            if (held->empty()) from.erase(kind);
            if (!to.contains(kind) || !to[kind].is_array()) to[kind] = nlohmann::json::array();
            to[kind].push_back(std::move(part));
        }
    }
    return true;
}

// The settlement of `trade` ({"inItems": ..., "outItems": ...}) between the offerer's and the
// accepter's inventories, in place; false when a part of the offer is no longer held (the two
// are then not to be used).
inline bool SettleTrade(nlohmann::json& offerer, nlohmann::json& accepter,
                        const nlohmann::json& trade) {
    if (!trade.is_object()) return false;
    const nlohmann::json none;
    const auto& out = trade.contains("outItems") ? trade["outItems"] : none;
    const auto& in = trade.contains("inItems") ? trade["inItems"] : none;
    return MoveTradeParts(accepter, offerer, out) && MoveTradeParts(offerer, accepter, in);
}

}  // namespace rig
