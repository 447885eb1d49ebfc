#pragma once
// Registers the part record types with the serial library under the names the game
// writes in "$type" ("Caseworks.Data.CPU", the abstract bases included), so that records
// held through a base pointer read back as their own type and no other type is honoured.
// Runs by itself when the records are linked in; calling it again is harmless.

namespace Caseworks::Data {

void RegisterPartRecordTypes();

}  // namespace Caseworks::Data
