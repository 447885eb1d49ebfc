#pragma once
// The requirement help (the window "FAQ"): one coloured card per requirement kind of an order
// or a contract, in three difficulty groups, each with a title, a difficulty badge, up to three
// lines of explanation, a picture, an optional earnings note and a shortcut that opens the
// online shop on the category that helps with that kind. Help buttons blink until the player
// has used them once; that mark is a preference ("FAQAll", "FAQOrder", "FAQContract").
//
// The shop lives above the orders: its shortcut is the hook HelpItem::shopOpener, which
// the shops set.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/serial/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PCRequirementType.h"

enum class Difficulty : int { EASY = 0, MEDIUM = 1, HARD = 2 };
RIG_ENUM_NAMES(Difficulty, EASY, MEDIUM, HARD)

// One entry: the kind it explains, its picture and its earnings note. The texts come from
// the translation keys "help" + kind + "Header" / "context1..3"; the string members are kept
// as the data has them and not shown.
struct HelpItemInfo {
    Caseworks::Data::PCRequirementType pCRequirementType =
        Caseworks::Data::PCRequirementType::Purpose;
    std::string header, context1, context2, context3;
    const rig::Sprite* image = nullptr;
    std::string money;

    template <class V>
    void Fields(V& v) {
        v("pCRequirementType", pCRequirementType);
        v("header", header);
        v("context1", context1);
        v("context2", context2);
        v("context3", context3);
        v("image", image);
        v("money", money);
    }
};

// One group of entries of the same difficulty and look.
struct HelpInfo {
    Difficulty difficulty = Difficulty::EASY;
    rig::Color itemColor = rig::Color::white();
    rig::Ref<rig::GameObject> cardPrefab;
    std::vector<HelpItemInfo> helpItemInfos;

    template <class V>
    void Fields(V& v) {
        v("difficulty", difficulty);
        v("itemColor", itemColor);
        v("cardPrefab", cardPrefab);
        v("helpItemInfos", helpItemInfos);
    }
};

struct HelpItemData {
    std::vector<HelpInfo> helpInfos;

    template <class V>
    void Fields(V& v) {
        v("helpInfos", helpInfos);
    }
};

class HelpItem : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "HelpItem";
    // Opens the online shop window, chooses `category` on it and highlights the tab `tab`
    // (set by the shops: a hook, as the shops sit above the orders; an empty category leaves
    // the shop with none chosen).
    static inline std::function<void(const std::string& tab, const std::string& category)>
        shopOpener;

    rig::Ref<rig::Text> header, context1, context2, context3, headerEarn, money, difficultyVal,
        difficulty;
    rig::Ref<rig::Image> difficultyPanel, contextImg;
    rig::Ref<rig::Button> openShop;

    template <class V>
    void Fields(V& v) {
        v("header", header);
        v("context1", context1);
        v("context2", context2);
        v("context3", context3);
        v("headerEarn", headerEarn);
        v("money", money);
        v("difficultyVal", difficultyVal);
        v("difficulty", difficulty);
        v("difficultyPanel", difficultyPanel);
        v("openShop", openShop);
        v("contextImg", contextImg);
    }

    void Init(const HelpItemInfo& itemInfo, const rig::Color& color,
              const std::string& difficultyName, Caseworks::Data::PCRequirementType pCRequirement);
    void OpenOnlineShop(const std::string& btnName, const std::string& category);

    // The shop's tab and category that help with a kind: ("", "") for none; hidden is true
    // for the kinds whose card has no shortcut at all.
    struct Shortcut {
        bool hidden = false;
        std::string tab, category;
    };
    static Shortcut ShortcutFor(Caseworks::Data::PCRequirementType kind);
};

class HelpPanelFiller : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "HelpPanelFiller";
    static constexpr const char* kAlias = "FAQ";

    HelpItemData helpItemData;
    rig::Ref<rig::GameObject> content;
    rig::Ref<rig::Button> closeBtn;

    template <class V>
    void Fields(V& v) {
        v("helpItemData", helpItemData);
        v("content", content);
        v("closeBtn", closeBtn);
    }

    // The cards of the given kinds, in the data's order (a kind in two groups gets two).
    void Init(const std::vector<Caseworks::Data::PCRequirementType>& pCRequirements);
    // Every card.
    void ShowAll();
    // Makes a help button open the window with the cards of the given kinds, and marks the
    // button's blink as used when it carries one.
    static void WireButton(rig::Button& button,
                           std::vector<Caseworks::Data::PCRequirementType> kinds);
    void Close();

private:
    void Fill(const std::function<bool(Caseworks::Data::PCRequirementType)>& wanted);
};

// The blink of a help button; the button object's name selects its preference.
class HelpBtnBlink : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "HelpBtnBlink";
    rig::Ref<rig::GameObject> blinkButton;

    template <class V>
    void Fields(V& v) {
        v("blinkButton", blinkButton);
    }

    void Start() override;
    void SetClicked();
    // Whether a name is one of the three marked help buttons.
    static bool Marked(const std::string& name);
};

class HelpComponents {
public:
    static void Register();
};
