#pragma once
// MiniUser: the public card of a player (hash, name, avatar) that friends, dialogs, trades and
// companies send and keep. Two cards are the same player when name and hash match; the
// avatar is not compared.

#include <cstdint>
#include <string>

class MiniUser {
public:
    std::string userName;
    std::string userHash;
    int32_t avatarId = 0;

    MiniUser() = default;
    MiniUser(std::string hash, std::string name, int32_t avatar)
        : userName(std::move(name)), userHash(std::move(hash)), avatarId(avatar) {}

    template <class V>
    void Fields(V& v) {
        v("userName", userName);
        v("userHash", userHash);
        v("avatarId", avatarId);
    }

    friend bool operator==(const MiniUser& a, const MiniUser& b) {
        return a.userName == b.userName && a.userHash == b.userHash;
    }

    std::string ToString() const {
        return "UserHash: " + userHash + "; UserName: " + userName +
               "; AvatarId: " + std::to_string(avatarId);
    }
};
