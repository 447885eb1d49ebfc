#pragma once
// What the part views read of the online shop: whether its panel is open. The shop sets
// the flag when its panel starts and clears it when the panel closes; while it is set,
// closing a detail card leaves taps on the 3D scene off.

struct OnlineShopController {
    static inline bool opened = false;
};
