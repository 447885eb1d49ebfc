#pragma once
// Friends: the player's friends and the friend requests received and sent, as public cards.
// DialogReferences: the dialog id of each conversation partner by user name; every record
// starts with the world chat, "System" at -1. Both are kept in the player record.
// This folder may include game/core.

#include <algorithm>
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

    // Whether the list holds a card of the same user name (the hash is not compared).
    bool FriendsListContains(const MiniUser& card) const { return HasName(friends, card); }
    bool InputFriendsListContains(const MiniUser& card) const {
        return HasName(inputFriends, card);
    }
    bool OutputFriendsListContains(const MiniUser& card) const {
        return HasName(outputFriends, card);
    }
    // The first card of the list equal to `card` (name and hash); null when none.
    static const MiniUser* FindCard(const std::vector<MiniUser>& list, const MiniUser& card) {
        auto it = std::find(list.begin(), list.end(), card);
        return it == list.end() ? nullptr : &*it;
    }
    static const MiniUser* FindName(const std::vector<MiniUser>& list, const std::string& name) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const MiniUser& c) { return c.userName == name; });
        return it == list.end() ? nullptr : &*it;
    }

private:
    static bool HasName(const std::vector<MiniUser>& list, const MiniUser& card) {
        return FindName(list, card.userName) != nullptr;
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

    bool HasReferenceByUserName(const std::string& name) const {
        return std::any_of(dialogReference.begin(), dialogReference.end(),
                           [&](const DialogReference& r) { return r.userName == name; });
    }
    // The first entry's dialog id for the name; -1 when there is none (also the world
    // chat's id: callers that must not fall back to it test HasReferenceByUserName first).
    int GetReferenceByUserName(const std::string& name) const {
        for (const DialogReference& r : dialogReference)
            if (r.userName == name) return r.reference;
        return -1;
    }
    void AddNewReference(const DialogReference& entry) { dialogReference.push_back(entry); }
};
