#pragma once
// HWProduct: a shop offer of one part and its price in US dollars. The price is 0.97
// times the given price with its fraction dropped (199.99 gives 0.97 x 199 = 193.03).

#include <cmath>
#include <memory>

namespace Caseworks::Data {

template <class T>
struct HWProduct {
    static constexpr float ProductDiscountFromFactoryPrice = 0.97f;

    float price = 0;
    std::shared_ptr<T> hardWare;

    HWProduct() = default;
    HWProduct(float givenPrice, std::shared_ptr<T> part)
        : price(std::trunc(givenPrice) * ProductDiscountFromFactoryPrice),
          hardWare(std::move(part)) {}

    template <class V>
    void Fields(V& v) {
        v("price", price);
        v("hardWare", hardWare);
    }
};

}  // namespace Caseworks::Data
