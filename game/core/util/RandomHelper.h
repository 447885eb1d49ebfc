#pragma once
// A coin flip and a probability test on the engine's shared generator.

class RandomHelper {
public:
    // True with even chance.
    static bool RandomBool();
    // Draws r from [0, 1], logs "[RQ] [r] < [probability]" and returns r < probability.
    static bool RandomByProbability(float probability);
};
