#pragma once
// Friends: the player's friends and the friend requests received and sent, as public cards.
// DialogReferences: the dialog id of each conversation partner by user name; every record
// starts with the world chat, "System" at -1. Both are kept in the player record.
// This folder may include game/core.

#include <string>
#include <vector>

#include "game/core/MiniUser.h"

class Friends {
public:
    std::vector<MiniUser> friends;
    std::vector<MiniUser> inputFriends;
    std::vector<MiniUser> outputFriends;

    template <class V>
    void Fields(V& v) {
        v("friends", friends);
        v("inputFriends", inputFriends);
        v("outputFriends", outputFriends);
    }
};

class DialogReference {
public:
    std::string userName;
    int reference = 0;

    DialogReference() = default;
    DialogReference(std::string name, int ref) : userName(std::move(name)), reference(ref) {}

    template <class V>
    void Fields(V& v) {
        v("userName", userName);
        v("reference", reference);
    }
};

class DialogReferences {
public:
    std::vector<DialogReference> dialogReference{DialogReference("System", -1)};

    template <class V>
    void Fields(V& v) {
        v("dialogReference", dialogReference);
    }
};
