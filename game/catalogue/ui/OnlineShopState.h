#pragma once
// What the part views read of the online shop: whether its window is open. The shop's
// controller (OnlineShopController, in the shops) sets the flag when its window starts and
// clears it when the window closes; while it is set, closing a detail card leaves taps on
// the 3D scene off.

struct OnlineShopState {
    static inline bool opened = false;
};
