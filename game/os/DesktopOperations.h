#pragma once
// What the desktop's programs change in the player record: the programs installed on a
// computer and the owned copies they come from, the viruses and junk files installations
// leave, the drivers, and the chosen wallpaper. Each change is one edit of the record
// through UserOperations, marked for the save point; a computer is named by its hash, and
// every change answers false, changing nothing, when it is not in the inventory.

#include <memory>
#include <string>

#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PC.h"

class DesktopOperations {
public:
    // Whether the computer has a program of that name installed.
    static bool HasProgram(const Caseworks::Data::PC& pc, const std::string& programName);
    // Installs the program (appended to the computer's list) and, when `ownedHash` is not
    // empty, takes every owned copy with that hash out of the inventory, in one edit.
    static bool InstallProgram(const std::string& pcHash,
                               std::shared_ptr<Caseworks::Data::OSProgram> program,
                               const std::string& ownedHash);
    // Removes every installed program of that name.
    static bool RemovePrograms(const std::string& pcHash, const std::string& programName);
    // What an installation leaves behind: viruses and megabytes of junk, both added (never
    // below zero).
    static bool AddLeftovers(const std::string& pcHash, int viruses, int trashMB);
    static bool SetDrivers(const std::string& pcHash, Caseworks::Data::OSDriversRelevance state);
    static bool ClearTrash(const std::string& pcHash);
    static bool ClearViruses(const std::string& pcHash);
    static bool SetWallpaper(const std::string& pcHash, int wallpaperId);
};
