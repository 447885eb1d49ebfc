/*
 * Builds the requirement help: a window of cards, the buttons that open it, and the blink that
 * draws attention to those buttons. WireButton makes a button open the window and pass its kinds
 * to Init, which, like ShowAll, goes through Fill to clone and initialise one card per matching
 * entry. A card can send the player to the shop and then closes the window around it. The blink is
 * remembered in PlayerPrefs under the button's object name, so it ends for good after a click.
 */
#include "game/orders/HelpPanelFiller.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PrefabsController.h"
#include "services/PlayerPrefs.h"

using Caseworks::Data::PCRequirementType;

namespace {

std::string Upper(std::string s) {
    // ASCII letters only: the translations' accented capitals are left as written.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        // Bytes from 128 up belong to multi-byte characters and pass through unchanged, so "café"
        // becomes "CAFé" and stays valid text.
        return c < 128 ? static_cast<char>(std::toupper(c)) : c;
    });
    return s;
}

template <class E>
std::string NameOf(E value) {
    // A value without a registered name gives an empty string, not an error.
    return std::string(rig::serial::EnumNames<E>::Name(value).value_or(""));
}

// True for an empty string as well, since there is no character to fail the test.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// The text of a key made of parts ("help" + kind + "Header").
std::string Translated(const std::string& key) {
    return LanguageTranslator::TranslateByKey(key);
}

void SetText(const rig::Ref<rig::Text>& label, const std::string& text) {
    if (rig::Text* t = label.get()) t->SetText(text);
}

void Tint(const rig::Ref<rig::Text>& label, const rig::Color& color) {
    if (rig::Text* t = label.get()) t->color = color;
}

}  // namespace

// ---- a card

HelpItem::Shortcut HelpItem::ShortcutFor(PCRequirementType kind) {
    // Decides what the card's shop button does. Purpose, Drivers and TrashFiles hide it; other
    // kinds may name a tab and category, as SSD and M2SSD both lead to "Drive".
    switch (kind) {
        case PCRequirementType::Purpose:
        case PCRequirementType::Drivers:
        case PCRequirementType::TrashFiles:
            return {true, "", ""};
        case PCRequirementType::SSD:
        case PCRequirementType::M2SSD:
            return {false, "Drive", "Drive"};
        case PCRequirementType::WaterCooler:
            return {false, "Cooler", "Cooler"};
        case PCRequirementType::InstallOS:
        case PCRequirementType::Viruses:
        case PCRequirementType::Games:
            return {false, "Software", "Software"};
        default:
            return {false, "", ""};
    }
}

void HelpItem::Init(const HelpItemInfo& itemInfo, const rig::Color& color,
                    const std::string& difficultyName, PCRequirementType pCRequirement) {
    // The enum name is part of the translation keys: Drivers gives "helpDriversHeader" and
    // "helpDriverscontext1", so renaming a value also means renaming its keys.
    const std::string k = NameOf(pCRequirement);
    if (auto* own = GetComponent<rig::Image>()) own->color = color;
    SetText(header, Upper(Translated("help" + k + "Header")));
    Tint(header, color);
    SetText(difficultyVal, Upper(Translated("difficulty" + difficultyName)));
    Tint(difficulty, color);
    if (rig::Image* badge = difficultyPanel.get()) badge->color = color;
    SetText(context1, Translated("help" + k + "context1"));
    // The second and third texts are filled only as a pair; a card with just one of these labels
    // keeps it as the prefab has it.
    if (context2 && context3) {
        SetText(context2, Translated("help" + k + "context2"));
        SetText(context3, Translated("help" + k + "context3"));
    }
    Tint(headerEarn, color);
    if (rig::Text* note = money.get()) {
        // The whole row around the note is switched, so no heading is left standing beside an
        // empty amount.
        rig::Transform* row = note->transform()->parent();
        if (Blank(itemInfo.money)) {
            if (row) row->gameObject()->SetActive(false);
        } else {
            if (row) row->gameObject()->SetActive(true);
            note->SetText(itemInfo.money);
            note->color = color;
        }
    }
    if (rig::Image* picture = contextImg.get()) picture->sprite = itemInfo.image;

    const Shortcut shortcut = ShortcutFor(pCRequirement);
    rig::Button* button = openShop.get();
    if (!button) return;
    if (shortcut.hidden) {
        button->gameObject()->SetActive(false);
        return;
    }
    // Clearing first means that a card initialised twice still opens the shop once per tap.
    button->onClick.RemoveAllListeners();
    rig::Ref<HelpItem> self(this);
    button->onClick.AddListener([self, shortcut] {
        HelpItem* card = self.get();
        if (!card) return;
        // The shop is opened first, because the loop below destroys the nearest ancestor with a
        // HelpPanelFiller, and this card goes with it.
        card->OpenOnlineShop(shortcut.tab, shortcut.category);
        // The help window that holds the card goes.
        for (rig::Transform* t = card->transform(); t; t = t->parent())
            if (t->gameObject()->GetComponent<HelpPanelFiller>()) {
                rig::Object::Destroy(t->gameObject());
                break;
            }
    });
}

void HelpItem::OpenOnlineShop(const std::string& btnName, const std::string& category) {
    // shopOpener has to be set before a card is tapped; without it the tap logs an error and opens
    // no shop.
    if (!shopOpener) {
        rig::Debug::LogError("The requirement help has no shop to open");
        return;
    }
    shopOpener(btnName, Blank(category) ? std::string() : category);
}

// ---- the window

void HelpPanelFiller::Fill(const std::function<bool(PCRequirementType)>& wanted) {
    // Adds cards without removing earlier ones, so a second call on the same window would append
    // to the first. Cards follow the order of helpItemData, and n runs on across groups, giving
    // names such as "SSD [0]" and "Games [1]".
    rig::GameObject* parent = content.get();
    if (!parent) return;
    int n = 0;
    for (const HelpInfo& group : helpItemData.helpInfos) {
        if (!group.cardPrefab) continue;
        for (const HelpItemInfo& info : group.helpItemInfos) {
            if (!wanted(info.pCRequirementType)) continue;
            rig::GameObject* go =
                rig::GameObject::Instantiate(group.cardPrefab.get(), parent->transform());
            go->SetActive(true);
            go->SetName(NameOf(info.pCRequirementType) + " [" + std::to_string(n++) + "]");
            if (auto* card = go->GetComponent<HelpItem>())
                card->Init(info, group.itemColor, NameOf(group.difficulty), info.pCRequirementType);
        }
    }
    if (auto* rt = dynamic_cast<rig::RectTransform*>(parent->transform())) {
        // The first rebuild lays out the new cards so that the preferred size can be measured; the
        // second lays them out again within the size just set.
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        rt->SetSizeWithCurrentAnchors(1, rig::PreferredSizeOf(rt, 1));
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
}

void HelpPanelFiller::Init(const std::vector<PCRequirementType>& pCRequirements) {
    // Repeated kinds in the list do not repeat cards, because the list only filters the entries.
    Fill([&](PCRequirementType kind) {
        return std::find(pCRequirements.begin(), pCRequirements.end(), kind) !=
               pCRequirements.end();
    });
}

void HelpPanelFiller::ShowAll() {
    Fill([](PCRequirementType) { return true; });
}

void HelpPanelFiller::WireButton(rig::Button& button,
                                 std::vector<Caseworks::Data::PCRequirementType> kinds) {
    // Old listeners go first, because the contracts window wires its button at each redraw;
    // otherwise one tap would open a window for each contract shown so far.
    button.onClick.RemoveAllListeners();
    rig::Ref<rig::Button> self(&button);
    button.onClick.AddListener([kinds = std::move(kinds), self] {
        rig::GameObject* window = nullptr;
        try {
            window = PrefabsController::OpenUI(kAlias);
        } catch (const std::exception& e) {
            rig::Debug::LogWarning(std::string("[") + kAlias + "] " + e.what());
        }
        if (window)
            if (auto* help = window->GetComponent<HelpPanelFiller>()) help->Init(kinds);
        // Runs even if the window failed to open, so the click counts as seen either way.
        if (rig::Button* b = self.get())
            if (auto* blink = b->GetComponent<HelpBtnBlink>()) blink->SetClicked();
    });
}

void HelpPanelFiller::Close() {
    Destroy(gameObject());
}

// ---- the blink

bool HelpBtnBlink::Marked(const std::string& name) {
    // These object names are also the PlayerPrefs keys, so renaming one of the buttons stops its
    // blink from being remembered.
    return name == "FAQAll" || name == "FAQOrder" || name == "FAQContract";
}

void HelpBtnBlink::Start() {
    const std::string& name = gameObject()->name();
    // Only the key's presence counts, not its value. A button seen before loses both the blink
    // object and this component.
    if (!Marked(name) || !rig::PlayerPrefs::HasKey(name)) return;
    if (rig::GameObject* blink = blinkButton.get()) Destroy(blink);
    Destroy(this);
}

void HelpBtnBlink::SetClicked() {
    const std::string& name = gameObject()->name();
    if (!Marked(name)) return;
    rig::PlayerPrefs::SetInt(name, 1);
    if (rig::GameObject* blink = blinkButton.get()) Destroy(blink);
    Destroy(this);
}

void HelpComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<HelpPanelFiller>();
    // ShowAll, Close and SetClicked are registered under these strings, which must keep matching
    // whatever looks them up by name.
    Methods::Register<HelpPanelFiller>("HelpPanelFiller", "ShowAll", &HelpPanelFiller::ShowAll);
    Methods::Register<HelpPanelFiller>("HelpPanelFiller", "Close", &HelpPanelFiller::Close);
    ComponentTypes::Register<HelpItem>();
    ComponentTypes::Register<HelpBtnBlink>();
    Methods::Register<HelpBtnBlink>("HelpBtnBlink", "SetClicked", &HelpBtnBlink::SetClicked);
}
