#pragma once
// GenerateRandom: a random computer of mutually fitting parts drawn from the hardware
// catalogue, behind every computer the game invents (orders, contracts, battle cards).
//
// One draw, in this order (the order of the shared generator's draws): a case (Ancient to
// UnReal) and its colour (Red to Pink); a board fitting the case; a CPU of the board's
// socket; n from 1 to countRAM - 1 memory attempts of one module model of exactly the
// board's RAM type, within the board's and the CPU's clock; viruses and junk (0 to 249
// each); the modules that fit the board's and the CPU's size limits; 0 (CPU graphics) or 1
// up to PCIEx16 - 1 cards of one model; S = 1..sataC-1 SATA drives of which H = 0..S-1 hard
// disks and the rest 2.5-inch SSDs, then 0..M2C-1 M.2 SSDs, each drive its own pick; the
// first non-Exclusive supply in catalogue order that passes the supply check; a cooler for
// the socket; a new hash; the BIOS defaults. Every part is a new copy of its catalogue
// entry at wear 100 with its own hash. Tiers: board, memory, SSDs and cooler all but
// Exclusive and Quantum; CPU also not Innovation; video card not Exclusive, Santa or
// Quantum; hard disk and supply all but Exclusive.
//
// A draw that cannot finish (an empty pick) or whose computer is not complete or not
// sound (GetBuildingExceptions not empty: no supply passes, the first module is too large,
// a board without slots) is thrown away and drawn again, up to kGenerateAttempts times.
// When none succeeds there is no computer: the caller is told so, nothing is thrown.
// Main thread only; reads the catalogue, changes nothing but the new record.

#include <optional>

#include "game/catalogue/PC.h"

namespace Caseworks::Data {

inline constexpr int kGenerateAttempts = 32;

std::optional<PC> GenerateRandom();

}  // namespace Caseworks::Data
