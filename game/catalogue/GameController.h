#pragma once
// GameController: the scene's colour tables that part presentation reads: rarity colours
// (one per Rarity value), case colours (one per PCCaseColor value, the last also standing
// for Gradient), the gradient the Gradient case colour paints with, and the level badge
// colours. One per scene, reached through gameControllerInstance; it also serves the
// rarity table to Item::RarityColor while it lives.

#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/Material.h"
#include "game/catalogue/Item.h"

class GameController : public rig::MonoBehaviour {
public:
    static inline rig::Ref<GameController> gameControllerInstance;

    std::vector<rig::Color> rarityColors;
    std::vector<rig::Color> pcCaseColors;
    rig::Color gradientBottom = rig::Color::white();
    rig::Color gradientTop = rig::Color::white();
    std::vector<rig::Color> userLevelColors;

    // The shared material of the Gradient case colour.
    std::shared_ptr<rig::Material> gradientMaterial() {
        if (!gradient_) {
            gradient_ = std::make_shared<rig::Material>("Gradient");
            gradient_->SetGradient(rig::Gradient{gradientBottom, gradientTop});
        }
        return gradient_;
    }

    void Awake() override {
        gameControllerInstance = this;
        Caseworks::Data::Item::rarityColorTable = []() -> const std::vector<rig::Color>* {
            GameController* g = gameControllerInstance.get();
            return g ? &g->rarityColors : nullptr;
        };
    }

    template <class V>
    void Fields(V& v) {
        v("rarityColors", rarityColors);
        v("pcCaseColors", pcCaseColors);
        v("gradientBottom", gradientBottom);
        v("gradientTop", gradientTop);
        v("userLevelColors", userLevelColors);
    }

private:
    std::shared_ptr<rig::Material> gradient_;
};
