#include "game/user/records/orders/Contract.h"

#include "engine/Random.h"
#include "game/core/json/JSON.h"

namespace Caseworks::Data {

const std::vector<std::string>& Contract::CompanyNames() {
    static const std::vector<std::string> names = {
        "Norvik",  "Altamesa", "Brightlane",  "Corvex",  "Dunmore", "Elmstead",
        "Fenwick", "Galtera",  "Harrowgate",  "Istrana", "Juniper", "Kelvane",
        "Lumora",  "Marrowby", "Nettlefield", "Orvalis", "Pellham"};
    return names;
}

std::shared_ptr<Contract> Contract::Random() {
    auto contract = std::make_shared<Contract>();
    const auto& names = CompanyNames();
    contract->companyName = names[static_cast<size_t>(rig::Random::Range(0, int(names.size())))];
    contract->pcCount = rig::Random::Range(5, 15);
    contract->adsLeft = contract->pcCount / 2;
    contract->pcObject = randomPC ? randomPC() : std::make_shared<PC>();
    if (!contract->pcObject) contract->pcObject = std::make_shared<PC>();
    const PC& pc = *contract->pcObject;
    // The least the record asks: values the computer's own parts give, up to four kinds.
    Requirements drawn;
    if (pc.motherBoard) {
        drawn[PCRequirementType::Socket] = rig::serial::ToJson(pc.motherBoard->socket);
        drawn[PCRequirementType::RAMType] = rig::serial::ToJson(pc.motherBoard->ramType);
    }
    if (!pc.CPUs.empty() && pc.CPUs[0])
        drawn[PCRequirementType::CPUManufacturer] = pc.CPUs[0]->manufacturer;
    if (pc.powerSupply) drawn[PCRequirementType::PSPower] = pc.powerSupply->power;
    contract->requirements = std::move(drawn);
    // Held in the JSON-read form, as every reader of the record sees it.
    *contract = JSON::From<Contract>(JSON::To(*contract));
    return contract;
}

}  // namespace Caseworks::Data
