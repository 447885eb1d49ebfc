#pragma once
// The contracts window: the player's one standing contract (a company, four requirements,
// a number of computers). An unsigned contract can be signed or swapped for a new one for
// $500; a signed one takes computers from the inventory one at a time through the picker, and
// the last one pays the contract and brings a new unsigned one.

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"

class ContractsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ContractsController";
    static constexpr double kNewContractPrice = 500;

    rig::Ref<rig::GameObject> SpecificationsPanel;
    rig::Ref<rig::Text> PCCountText;
    rig::Ref<rig::GameObject> ManufacturersPanel;
    rig::Ref<rig::GameObject> SignButton;
    rig::Ref<rig::GameObject> SignImage;
    rig::Ref<rig::GameObject> AddButton;
    rig::Ref<rig::GameObject> NextButton;
    rig::Ref<rig::GameObject> PCSelectPanel;
    rig::Ref<rig::GameObject> PCSelectContent;
    rig::Ref<rig::GameObject> PCSelectRequirementContent;
    rig::Ref<rig::GameObject> PCSelectConfirmButton;
    rig::Ref<rig::GameObject> EmptyPCPanel;
    rig::Ref<rig::Button> FAQ;  // the requirement help for the contract's kinds
    rig::Ref<LockedByLvlHandler> lockedByLvl;
    // Templates: a requirement line of the window, a computer card, a line of the picker.
    rig::Ref<rig::GameObject> Specification;
    rig::Ref<rig::GameObject> PCSelectButton;
    rig::Ref<rig::GameObject> SelectRequirement;
    int requiredLvl = 0;
    int pcCountOnOpen = 0;

    void Start() override;
    void GenerateContract();
    void Sign();
    void NextContract();
    // The picker with the computers the player may deliver (not customers' computers); the
    // first is selected.
    void OpenPCSelectPanel();
    void ConfirmSelection();
    void CloseSelectPanel();
    // Delivers a computer that meets every requirement: it leaves the inventory (and its
    // parked system window goes with it) and the count goes up.
    void AddPC(const std::shared_ptr<Caseworks::Data::PC>& pc);
    void IncrementContractCount();
    void Complete();
    void Close();

    template <class V>
    void Fields(V& v) {
        v("SpecificationsPanel", SpecificationsPanel);
        v("PCCountText", PCCountText);
        v("ManufacturersPanel", ManufacturersPanel);
        v("SignButton", SignButton);
        v("SignImage", SignImage);
        v("AddButton", AddButton);
        v("NextButton", NextButton);
        v("PCSelectPanel", PCSelectPanel);
        v("PCSelectContent", PCSelectContent);
        v("PCSelectRequirementContent", PCSelectRequirementContent);
        v("PCSelectConfirmButton", PCSelectConfirmButton);
        v("EmptyPCPanel", EmptyPCPanel);
        v("FAQ", FAQ);
        v("lockedByLvl", lockedByLvl);
        v("Specification", Specification);
        v("PCSelectButton", PCSelectButton);
        v("SelectRequirement", SelectRequirement);
        v("requiredLvl", requiredLvl);
    }
    void OnCloned(const rig::CloneMap& map) override {
        for (auto* r : {&SpecificationsPanel, &ManufacturersPanel, &SignButton, &SignImage,
                        &AddButton, &NextButton, &PCSelectPanel, &PCSelectContent,
                        &PCSelectRequirementContent, &PCSelectConfirmButton, &EmptyPCPanel})
            map.Remap(*r);
        map.Remap(PCCountText);
        map.Remap(FAQ);
        map.Remap(lockedByLvl);
    }

private:
    void Select(const std::shared_ptr<Caseworks::Data::PC>& pc, rig::GameObject* card);
    std::weak_ptr<Caseworks::Data::PC> selected_;
    std::vector<rig::Ref<rig::GameObject>> cards_;
};
