#pragma once
// The orders panel ("OrdersPanel", "OrdersPanelInfo"): the open orders as a list of customers,
// the chosen order's details (customer, what they ask in their words, the reward, the decline
// penalty, one line per requirement coloured by whether the chosen computer meets it), the
// picker of the player's own computers for a creation order, the quantum order's panel, and
// the accept, verify and decline actions (whose record changes are OrderRecordChanges.h).
//
// The class also holds the translated texts of order types and requirement kinds, rebuilt by
// GenerateTranslations for the active language; the arrival popup reads them too.
//
// Every control below is set on the window; one that is not set is skipped. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/user/records/orders/OrdersSystem.h"

class OrdersSystemHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OrdersSystemHandler";
    using Order = Caseworks::Data::Order;
    using OrderType = Caseworks::Data::OrderType;
    using PCRequirementType = Caseworks::Data::PCRequirementType;
    using PC = Caseworks::Data::PC;

    // ---- templates
    rig::Ref<rig::GameObject> CustomerButton, customerBtnQuantum, Requirement, PCButton;
    // ---- areas and controls
    rig::Ref<rig::GameObject> CustomersList, MainOrderPanel, NoOrdersPanel, CustomersContent;
    rig::Ref<rig::Image> Avatar;
    rig::Ref<rig::Text> UserName, ShortDescription, Description;
    rig::Ref<rig::Text> RewardUSDValue, RewardEXPValue, RewardREPValue;
    rig::Ref<rig::GameObject> PCPreview, PCPreviewIcon, PCPreviewSelectButton;
    rig::Ref<rig::Image> PCPreviewColorIndicator;
    rig::Ref<rig::GameObject> PCSelectScrollView, PCSelectContent, RequirementsText,
        RequirementsPanel;
    rig::Ref<rig::GameObject> DeclineButton, AcceptButton, VerifyButton, SelectButton;
    rig::Ref<rig::Text> PenaltyValue;
    // ---- the quantum order
    rig::Ref<rig::GameObject> quantumPanel, quantumText, quantumRequirementsText,
        quantumRequirementsPanel, quantumRequirementLine, quantumPCPreview,
        quantumPCSelectScrollView, quantumPCSelectContent;
    rig::Ref<rig::Image> quantumPCPreviewIcon, quantumPCPreviewColorIndicator;
    rig::Ref<rig::Button> quantumPCPreviewBtn, quantumSelectButton, quantumVerifyButton,
        quantumPlayCartoon;
    rig::Ref<rig::Button> FAQOrder;
    // The read-only variant shown beside the in-game operating system.
    bool OSPanelActive = false;

    // ---- state while the window exists
    std::shared_ptr<Order> activeOrder;
    std::shared_ptr<PC> activePC;
    std::vector<rig::Ref<rig::GameObject>> Customers;
    std::vector<rig::Ref<rig::GameObject>> PCSelectionButtons;

    static inline std::map<OrderType, std::string> shortDescriptions;
    static inline std::map<OrderType, std::string> descriptions;
    static inline std::map<PCRequirementType, std::string> requirements;
    // Run when the orders panel opens; a hook, as the tutorial that sets it sits above the
    // orders.
    static inline std::function<void()> onOpen;
    static inline std::function<void()> onClose;
    static inline const bool kReset = rig::ProcessState::OnReset("OrdersSystemHandler", [] {
        shortDescriptions.clear();
        descriptions.clear();
        requirements.clear();
        onOpen = nullptr;
        onClose = nullptr;
    });

    // Rebuilds the three text tables from the active language.
    static void GenerateTranslations();
    static void OnOpen(std::function<void()> action) { onOpen = std::move(action); }
    // The texts by type and kind; "Unknown Type" and "Unknown requirement" when missing.
    static std::string ShortDescriptionOf(OrderType type);
    static std::string DescriptionOf(OrderType type);
    // The requirement's line: the kind's sentence with the value's text filled in.
    static std::string RequirementLine(PCRequirementType kind, const rig::serial::Json& value);

    void Start() override;
    void OnDestroy() override;

    void GenerateCustomersList();
    void SelectCustomer(const Order& order);
    void OpenOrder(const Order& order);
    void GenerateMainOrderPanel();
    void OpenPCSelectionPanel();
    // One button for `pc` in a selection list; pressing it makes `choose(pc)` the active
    // computer and the other buttons pressable again.
    void AddPCButton(rig::GameObject& content, const std::shared_ptr<PC>& pc,
                     std::shared_ptr<PC> (*choose)(const std::shared_ptr<PC>&));
    void GenerateQuantumOrderPanel();
    void OpenQuantumPCSelection();
    void AcceptOrder();
    void VerifyOrder();
    void DeclineOrder();
    void VerifyQuantumOrder();
    void Close();

    template <class V>
    void Fields(V& v) {
        v("CustomerButton", CustomerButton);
        v("customerBtnQuantum", customerBtnQuantum);
        v("Requirement", Requirement);
        v("PCButton", PCButton);
        v("CustomersList", CustomersList);
        v("MainOrderPanel", MainOrderPanel);
        v("NoOrdersPanel", NoOrdersPanel);
        v("CustomersContent", CustomersContent);
        v("Avatar", Avatar);
        v("UserName", UserName);
        v("ShortDescription", ShortDescription);
        v("Description", Description);
        v("RewardUSDValue", RewardUSDValue);
        v("RewardEXPValue", RewardEXPValue);
        v("RewardREPValue", RewardREPValue);
        v("PCPreview", PCPreview);
        v("PCPreviewIcon", PCPreviewIcon);
        v("PCPreviewColorIndicator", PCPreviewColorIndicator);
        v("PCPreviewSelectButton", PCPreviewSelectButton);
        v("PCSelectScrollView", PCSelectScrollView);
        v("PCSelectContent", PCSelectContent);
        v("RequirementsText", RequirementsText);
        v("RequirementsPanel", RequirementsPanel);
        v("DeclineButton", DeclineButton);
        v("AcceptButton", AcceptButton);
        v("VerifyButton", VerifyButton);
        v("SelectButton", SelectButton);
        v("PenaltyValue", PenaltyValue);
        v("quantumPanel", quantumPanel);
        v("quantumText", quantumText);
        v("quantumRequirementsText", quantumRequirementsText);
        v("quantumRequirementsPanel", quantumRequirementsPanel);
        v("quantumRequirementLine", quantumRequirementLine);
        v("quantumPCPreview", quantumPCPreview);
        v("quantumPCPreviewIcon", quantumPCPreviewIcon);
        v("quantumPCPreviewColorIndicator", quantumPCPreviewColorIndicator);
        v("quantumPCPreviewBtn", quantumPCPreviewBtn);
        v("quantumPCSelectScrollView", quantumPCSelectScrollView);
        v("quantumPCSelectContent", quantumPCSelectContent);
        v("quantumSelectButton", quantumSelectButton);
        v("quantumVerifyButton", quantumVerifyButton);
        v("quantumPlayCartoon", quantumPlayCartoon);
        v("FAQOrder", FAQOrder);
        v("OSPanelActive", OSPanelActive);
    }

private:
    void SetButtonsInteractable(bool on);
    // Every open order; empty without a player record.
    static std::vector<Order>* OpenOrders();
};
