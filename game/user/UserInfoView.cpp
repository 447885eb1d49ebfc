/*
 * Shows the local player's name, balances and avatar, and redraws when the formatted balances
 * differ from the text last shown. A changed name or avatar alone waits for the next redraw.
 */
#include "game/user/UserInfoView.h"

#include <fmt/format.h>

#include "engine/Resources.h"
#include "engine/Texture.h"
#include "game/user/DataBaseController.h"

namespace Caseworks::User {

void UserInfoView::Refresh() {
    auto user = DataBaseController::localUser();
    if (!user) return;
    if (auto* name = UserNameText.get()) name->SetText(user->userName);
    if (auto* balances = BalancesText.get()) {
        const Currency c = user->currency ? *user->currency : Currency();
        std::string text =
            fmt::format("${:.2f}   {:.5f} BTC   {:.3f} QBTC", c.USD(), c.BTC(), c.QBTC());
        balances->SetText(text);
        shown_ = std::move(text);
    }
    if (auto* avatar = AvatarImage.get())
        avatar->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" + std::to_string(user->avatarId));
}

void UserInfoView::Update() {
    // The balances change in place; the label follows them.
    auto user = DataBaseController::localUser();
    if (!user || !user->currency) return;
    const Currency& c = *user->currency;
    // Must use the same format as Refresh, or the texts would differ and redraw on each Update.
    // Changes too small to show cause no redraw.
    if (fmt::format("${:.2f}   {:.5f} BTC   {:.3f} QBTC", c.USD(), c.BTC(), c.QBTC()) != shown_)
        Refresh();
}

}  // namespace Caseworks::User
