#pragma once
// Registers the component types of the player record's scenes and windows (loading scene,
// registration, restore, privacy and what's-new panels) with the methods scene data binds,
// and connects the record to the hooks of the core: a repaired date saves the record, and
// the window registry hears of each loaded record. Call once at start-up, after
// CoreComponents::Register.

class UserComponents {
public:
    static void Register();
};
