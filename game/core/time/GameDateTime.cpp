/*
 * Converts between a date and the fixed text that is stored, with every constructor using Format
 * and ToDateTime replacing a text it cannot parse.
 */
#include "game/core/time/GameDateTime.h"

#include "engine/Log.h"

namespace {
constexpr const char* kFormat = "yyyy-MM-ddTHH:mm:ss.fffffffK";
}  // namespace

GameDateTime::GameDateTime() : value(Format(rig::DateTime::Now())) {}

GameDateTime::GameDateTime(const rig::DateTime& dateTime) : value(Format(dateTime)) {}

GameDateTime::GameDateTime(int year, int month, int day, int hour, int minute, int second)
    : value(Format(
          rig::DateTime(year, month, day, hour, minute, second, 0, rig::DateTimeKind::Local))) {}

std::string GameDateTime::Format(const rig::DateTime& dateTime) {
    return dateTime.ToString(kFormat);
}

rig::DateTime GameDateTime::ToDateTime() {
    rig::DateTime result;
    if (rig::DateTime::TryParse(value, result)) return result;
    rig::Debug::LogWarning("[GameDateTime] \"" + value +
                           "\" is not a date; the current time takes its place");
    result = rig::DateTime::Now();
    // The new text is stored before the hook runs, so a record saved there already holds the
    // repaired value.
    value = Format(result);
    if (onRepaired) onRepaired();
    return result;
}
