#pragma once
// The innovation box ("InnovationBoxPanel"): one company gem opens it for a random part of a
// high rarity (Rare, UnReal, Exclusive or Innovation) from a random category; every category
// with such a part is equally likely, and every such part within it. After an opening the box
// rests for a minute of device time, shown by a countdown; the time of the last opening is the
// preference "InnovationBoxLastTime" (the default date text), so the rest survives restarts.
//
// A stored time that cannot be read counts as none (the box is ready). A clock moved back
// before the last opening counts the rest from now, so it never lasts more than a minute. A
// catalogue without any qualifying part takes no gem and says so. The free button only starts
// its loading state. Main thread only.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/Item.h"

namespace Caseworks::Shops {

class InnovationBoxController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "InnovationBoxController";
    static constexpr const char* kPreference = "InnovationBoxLastTime";
    static constexpr const char* kNoCoins = "You have not enough coins";

    rig::Ref<rig::Text> TimerText;
    rig::Ref<rig::Button> FreeButton;
    rig::Ref<rig::Button> BuyButton;
    rig::Ref<rig::Image> FadeImage;
    rig::Ref<rig::Image> HWButtonColor;
    rig::Ref<rig::Text> ShortName;
    rig::Ref<rig::Image> HWIcon;
    rig::DateTime LastTimeOpened;

    template <class V>
    void Fields(V& v) {
        v("TimerText", TimerText);
        v("FreeButton", FreeButton);
        v("BuyButton", BuyButton);
        v("FadeImage", FadeImage);
        v("HWButtonColor", HWButtonColor);
        v("ShortName", ShortName);
        v("HWIcon", HWIcon);
    }

    void Start() override;
    void Free();
    // True when the box opened.
    bool Buy();
    void Close();
    // One tick of the countdown.
    void Tick();

    static bool Qualifies(Data::Rarity rarity);
    // A fresh owned copy of a qualifying catalogue part; null when the catalogue has none.
    static std::shared_ptr<Data::Item> GeneratePrize();
    // The countdown text with `elapsed` since the last opening ("00:7"), or "" once the rest
    // is over (more than a minute).
    static std::string TimerLabel(rig::TimeSpan elapsed);
    // The stored time of the last opening; an hour ago when none is stored or it cannot be read.
    static rig::DateTime StoredLastTime();

    std::shared_ptr<Data::Item> prize;

private:
    rig::Routine Timer();
    void SetButtons(bool interactable);
    bool timerRunning_ = false;
};

struct InnovationBoxComponents {
    static void Register();
};

}  // namespace Caseworks::Shops
