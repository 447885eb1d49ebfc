#pragma once
// GameDateTime: a date inside saved records, kept as its one member `value`, the text
// "yyyy-MM-ddTHH:mm:ss.fffffffK" (invariant culture). A record holds the text rather than
// a date so that a save written in any zone reads back as it was written.
//
// ToDateTime reads the text back. A text that is not a date (a damaged or hand-edited
// save) is replaced by the device's current time, onRepaired is called (the player
// record saves itself there) and that time is returned; a warning names the bad text.

#include <functional>
#include <string>

#include "engine/DateTime.h"

class GameDateTime {
public:
    std::string value;

    // The device's current local time.
    GameDateTime();
    explicit GameDateTime(const rig::DateTime& dateTime);
    GameDateTime(int year, int month, int day, int hour, int minute, int second);

    template <class V>
    void Fields(V& v) {
        v("value", value);
    }

    rig::DateTime ToDateTime();

    static std::string Format(const rig::DateTime& dateTime);

    // Called after ToDateTime has replaced a text it could not read; a hook, as the player
    // record that sets it sits above core.
    static inline std::function<void()> onRepaired;
};
