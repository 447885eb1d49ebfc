/*
 * Answers yes-or-no draws from the engine's shared generator; the probability test logs its draw
 * and threshold before comparing them.
 */
#include "game/core/util/RandomHelper.h"

#include <charconv>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {
std::string FloatText(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
}  // namespace

bool RandomHelper::RandomBool() {
    // The upper bound is exclusive, so the draw is 0 or 1.
    return rig::Random::Range(0, 2) == 0;
}

bool RandomHelper::RandomByProbability(float probability) {
    float r = rig::Random::Range(0.0f, 1.0f);
    rig::Debug::Log("[RQ] [" + FloatText(r) + "] < [" + FloatText(probability) + "]");
    return r < probability;
}
