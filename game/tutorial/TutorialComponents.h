#pragma once
// The tutorial's component types and the methods its panels' buttons call.

namespace Caseworks::Tutorial {

class TutorialComponents {
public:
    static void Register();
};

}  // namespace Caseworks::Tutorial
