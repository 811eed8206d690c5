// A constant, or a uniform range, as effect definition files write them.
#pragma once

class Tokenizer;

struct RandomValue
{
    int kind = 0; // 0 constant, 1 uniform range [first, second); any other reads as 0
    float first = 0.0f;
    float second = 0.0f;

    static RandomValue Constant(float value) { return RandomValue{0, value, value}; }
    // One draw from random stream 0: each use draws anew.
    float Evaluate() const;
};

// "rand X", "crand X", "randRange A B" (numbers on the same line, 0 when missing), or a number by its
// leading numeric part (0 when it has none).
RandomValue ReadRandomValue(Tokenizer& tokenizer);
