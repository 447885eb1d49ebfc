#pragma once
// Whether a computer meets one requirement of an order or a contract. Requirements are
// stored through JSON, so each value arrives in its JSON-read form:
//   a whole number   an enumeration's number (Purpose, Socket, Chipset, RAMType; never its
//                    name) or a power in watts;
//   a number         a benchmark score, or a fraction for the overclocking kinds;
//   a text           a processor maker, an operating system's short name, a program name;
//   {"size", "unit"} a MemorySize;
//   "" or null       for the kinds that read no value.
// A value of another form, a kind outside the enumeration, a part the kind needs that the
// computer lacks, or an overclocking kind without a BIOS or with a stock clock of 0 all
// answer false. Sizes are compared in gigabytes; texts exactly (case matters). The check
// reads the computer and never changes it.

#include "engine/serial/Serial.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PCRequirementType.h"

namespace Caseworks::Data {

bool CheckRequirement(const PC& pc, PCRequirementType type, const rig::serial::Json& arg);

}  // namespace Caseworks::Data
