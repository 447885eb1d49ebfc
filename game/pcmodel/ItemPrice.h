#pragma once
// ItemPrice: an amount in some currency together with its worth in dollars, a value type.
// Two prices are equal when their currencies are (the amounts are not compared); a price
// equals a number when its amount does. The coin equivalents turn the dollar worth into
// bitcoin, ether and dogecoin at the remote configuration's rates ("btc_to_usd",
// "eth_to_usd", "dgc_to_usd": dollars per coin), read afresh on every call; while a rate is
// missing or 0 (or below) the equivalent is 0, never a division by zero.

#include <string>

namespace Caseworks::Data {

struct ItemPrice {
    float price = 0;
    float usdEquivalent = 0;
    std::string currency;

    template <class V>
    void Fields(V& v) {
        v("price", price);
        v("usdEquivalent", usdEquivalent);
        v("currency", currency);
    }

    float BTCEquivalent() const;
    float ETHEquivalent() const;
    float DGCEquivalent() const;

    bool Equals(const ItemPrice& other) const { return currency == other.currency; }
    // The text hash of the currency (0 when empty) plus 1884646566, wrapping at 32 bits.
    int GetHashCode() const;
    // "Price: <price> <currency>\nUSD Equivalent: $<usdEquivalent>".
    std::string ToString() const;

    bool operator==(const ItemPrice& other) const { return Equals(other); }
    bool operator!=(const ItemPrice& other) const { return !Equals(other); }
    bool operator==(float number) const { return price == number; }
    bool operator!=(float number) const { return price != number; }

    ItemPrice operator*(float factor) const {
        return {price * factor, usdEquivalent * factor, currency};
    }
    ItemPrice operator*(int factor) const { return *this * static_cast<float>(factor); }
    friend ItemPrice operator*(int factor, const ItemPrice& p) { return p * factor; }
    // The sum keeps the left operand's currency; currencies are not compared.
    ItemPrice operator+(const ItemPrice& other) const {
        return {price + other.price, usdEquivalent + other.usdEquivalent, currency};
    }
};

}  // namespace Caseworks::Data
