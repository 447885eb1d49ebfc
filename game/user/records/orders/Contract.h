#pragma once
// Contract: the player's one standing bulk contract: deliver pcCount computers that each meet
// the same four requirements, drawn from a random computer of the catalogue.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/PC.h"
#include "game/user/records/orders/OrdersSystem.h"

namespace Caseworks::Data {

class Contract {
public:
    bool accepted = false;
    std::string companyName;
    Requirements requirements;
    int32_t pcCount = 0;
    int32_t activePCCount = 0;
    std::shared_ptr<PC> pcObject;
    int32_t adsLeft = 0;

    template <class V>
    void Fields(V& v) {
        v("accepted", accepted);
        v("companyName", companyName);
        v("requirements", requirements);
        v("pcCount", pcCount);
        v("activePCCount", activePCCount);
        v("pcObject", pcObject);
        v("adsLeft", adsLeft);
    }

    // The companies a contract can come from.
    static const std::vector<std::string>& CompanyNames();

    // A new unsigned contract: a company, 5 to 14 computers, and the requirements of a random
    // computer (randomPC) read back through JSON. Without a random computer (the catalogue's
    // builder not installed) the computer is empty and the requirements are the ones an empty
    // computer gives: none.
    static std::shared_ptr<Contract> Random();

    // Builds the random computer; set at start-up to the computer figures' GenerateRandom.
    // Tests clear it to get the empty computer of a catalogue-free contract.
    static inline std::function<std::shared_ptr<PC>()> randomPC;
};

}  // namespace Caseworks::Data
