#pragma once
// Timings: memory timings; t4 0 means the fourth timing is not given.
// Text: 16-18-18, or 15-15-15-36 when t4 is set.

#include <string>

namespace Caseworks::Data {

struct Timings {
    int t1 = 0;
    int t2 = 0;
    int t3 = 0;
    int t4 = 0;

    Timings() = default;
    Timings(int t1_, int t2_, int t3_, int t4_) : t1(t1_), t2(t2_), t3(t3_), t4(t4_) {}

    template <class V>
    void Fields(V& v) {
        v("t1", t1);
        v("t2", t2);
        v("t3", t3);
        v("t4", t4);
    }

    std::string ToString() const {
        std::string text = std::to_string(t1) + "-" + std::to_string(t2) + "-" + std::to_string(t3);
        if (t4 != 0) text += "-" + std::to_string(t4);
        return text;
    }
};

}  // namespace Caseworks::Data
