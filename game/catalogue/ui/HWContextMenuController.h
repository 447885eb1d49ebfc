#pragma once
// The view on the root of every hardware detail card: fills the card for one part (the
// 2D icon or a live 3D view, the header in the rarity colour, the wear bar, the rating
// stars, one row per technical detail and the purpose row), fades the rows in one after
// another, keeps the caller's action and runs it from the card's action controls.
//
// The card owns its 3D stage: making a new one removes the one before, and the stage goes
// away with the card however the card is closed or destroyed. With energy saving on the
// card shows the 2D icon and makes no stage.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include "engine/Texture.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/PartKinds.h"

class HWContextMenuController : public rig::MonoBehaviour {
public:
    float specificationLinesStartAnimationDelay = 0.2f;
    float specificationLinesAnimationDelay = 0.05f;
    rig::Ref<rig::Image> HWIcon;
    rig::Ref<rig::RawImage> RawIcon;
    rig::Ref<rig::Image> FadePanel;
    rig::Ref<rig::Image> HeaderPanel;
    rig::Ref<rig::Text> HeaderText;
    rig::Ref<rig::Image> WearScale;
    std::vector<rig::Ref<rig::Image>> Stars;
    rig::Ref<rig::GameObject> HWSpecifications;
    rig::Ref<rig::GameObject> HWSpecification;
    rig::Ref<rig::GameObject> HWPurpose;
    rig::Ref<rig::GameObject> HWItemRenderer;  // the stage template
    // The side of the square picture the stage's camera renders, in pixels.
    int rendererTextureSize = 512;

    std::vector<rig::Ref<rig::GameObject>> hwSpecifications;
    // Run when the menu opens; a hook, as the tutorial that sets it sits above the catalogue.
    static inline std::function<void()> onOpen;
    rig::Ref<rig::GameObject> HWItemRendererInstance;
    std::function<void()> submitButtonAction;

    // Whether energy saving is on: the active game settings' flag (off before any are
    // read). Tests and the settings may replace the accessor.
    static inline std::function<bool()> energySaving;
    static bool EnergySavingOn();

    // A part's card: the live view of its kind's scene (a processor's model picked by name),
    // and the purpose row where its kind has one.
    template <class T>
    requires(Caseworks::Data::IsPartKind<T>()) void GenerateHWContextMenu(const T& part) {
        const Caseworks::Data::KindCard& card = Caseworks::Data::KindOf<T>().card;
        View view;
        if (!card.scene.empty()) {
            if constexpr (std::is_same_v<T, Caseworks::Data::CPU>)
                view = {true, std::string(card.scene), -1,
                        std::to_string(part.iconIndex) + "_" + part.manufacturer};
            else
                view = {true, std::string(card.scene), part.iconIndex, {}};
        }
        Fill(part, view, card.purposeRow);
    }
    void GenerateHWContextMenu(const Caseworks::Data::OS& part);
    void GenerateHWContextMenu(const Caseworks::Data::OSProgram& part);
    void GenerateHWContextMenu(const Caseworks::Data::Item& part);

    // Makes the 3D stage at the root of the scene (replacing an earlier one) unless
    // energy saving is on, its camera rendering into RawIcon.
    void InstantiateRenderer();
    void DestroyRenderer();
    rig::Routine StartSpecificationLinesAnimation();
    void SubmitButton();
    // Plays "HWContextMenuHide" and, unless the online shop is open, turns 3D taps back on.
    void Close();
    static void OnOpen(std::function<void()> callback) { onOpen = std::move(callback); }
    // Removes the card (the hide clip's end event).
    void DestroyCard();

    void Start() override;
    void OnDestroy() override;
    void OnCloned(const rig::CloneMap& map) override;

    template <class V>
    void Fields(V& v) {
        v("specificationLinesStartAnimationDelay", specificationLinesStartAnimationDelay);
        v("specificationLinesAnimationDelay", specificationLinesAnimationDelay);
        v("HWIcon", HWIcon);
        v("RawIcon", RawIcon);
        v("FadePanel", FadePanel);
        v("HeaderPanel", HeaderPanel);
        v("HeaderText", HeaderText);
        v("WearScale", WearScale);
        v("Stars", Stars);
        v("HWSpecifications", HWSpecifications);
        v("HWSpecification", HWSpecification);
        v("HWPurpose", HWPurpose);
        v("HWItemRenderer", HWItemRenderer);
        v("rendererTextureSize", rendererTextureSize);
    }

private:
    // How the 3D view picks the model: by position, or (processors) by name.
    struct View {
        bool make = false;
        std::string category;
        int position = -1;
        std::string name;
    };
    void Fill(const Caseworks::Data::Item& part, const View& view, bool purposeRow);
    std::shared_ptr<rig::Texture> texture_;
};
