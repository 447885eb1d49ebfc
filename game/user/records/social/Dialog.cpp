/*
 * Reads the number in a message's key and builds the ordered view of a conversation from it. The
 * map sorts its keys as text, where "m10" comes before "m9", so the list is sorted again by parsed
 * number. The least and greatest order come from the messages' own order fields instead, so a
 * message under an odd key still counts there.
 */
#include "game/user/records/social/Dialog.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Caseworks::Data {

std::optional<int32_t> Message::OrderOfKey(const std::string& key) {
    if (key.size() < 2 || key[0] != 'm') return std::nullopt;
    if (key.size() > 2 && key[1] == '0') return std::nullopt;  // "m01" is not m1's key
    int32_t value = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data() + 1, end, value);
    // The parser stops at the first non-digit and accepts a minus sign, so "m12x" fails on ptr,
    // "m-3" on the sign and a number beyond int32_t on ec.
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

Message Message::Filled() const {
    Message m = *this;
    if (!m.messageText) m.messageText = "";
    // A trade that is present stays shared with the original, since the copy takes its pointer.
    if (!m.trade) m.trade = std::make_shared<Trade>();
    return m;
}

bool Dialog::AddMessage(const Message& message) {
    return messages.emplace(message.Key(), message).second;
}

int32_t Dialog::GetMinimalOrder() const {
    if (messages.empty()) return -1;
    int32_t least = std::numeric_limits<int32_t>::max();
    for (auto& [key, m] : messages) least = std::min(least, m.order);
    return least;
}

int32_t Dialog::GetMaximalOrder() const {
    if (messages.empty()) return -1;
    int32_t most = std::numeric_limits<int32_t>::min();
    for (auto& [key, m] : messages) most = std::max(most, m.order);
    return most;
}

std::vector<Message> Dialog::GetMessagesList() const {
    // Pointers into the map avoid copying messages while sorting.
    std::vector<std::pair<int32_t, const Message*>> keyed;
    for (auto& [key, m] : messages)
        if (auto order = Message::OrderOfKey(key)) keyed.emplace_back(*order, &m);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Message> out;
    out.reserve(keyed.size());
    for (auto& [order, m] : keyed) out.push_back(*m);
    return out;
}

Message Dialog::GetFirstMessage() const {
    auto list = GetMessagesList();
    return list.empty() ? Message() : list.front();
}

Message Dialog::GetLastMesssage() const {
    auto list = GetMessagesList();
    return list.empty() ? Message() : list.back();
}

}  // namespace Caseworks::Data
