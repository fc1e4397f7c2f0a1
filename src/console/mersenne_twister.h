// The random generator of the memory and web platforms: the standard library's std::mt19937 and
// its std::uniform_int_distribution<int>(0, n - 1) written out, so that the same seed gives the
// same numbers on every platform and standard library (the browser's build has another one).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The standard library's std::mt19937 (the 32-bit Mersenne twister), written out so that a draw
// costs a few instructions in line and the state is renewed in one tight pass of 32-bit words:
// the same seeding, twist and tempering as the standard prescribes, so the same numbers (the
// console tests compare it with std::mt19937 over many seeds).
struct Mt19937 {
    static constexpr int N = 624, M = 397;
    std::array<uint32_t, N> state{};
    int next = N; // the state word the next draw tempers; N: the state is to be renewed first

    explicit Mt19937(uint32_t seed = 5489u) { Seed(seed); }
    void Seed(uint32_t seed) {
        state[0] = seed;
        for (int i = 1; i < N; ++i) {
            const uint32_t before = state[static_cast<size_t>(i - 1)];
            state[static_cast<size_t>(i)] =
                1812433253u * (before ^ (before >> 30)) + static_cast<uint32_t>(i);
        }
        next = N;
    }
    uint32_t operator()() {
        if (next >= N) Twist();
        uint32_t y = state[static_cast<size_t>(next++)];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        return y ^ (y >> 18);
    }
    void Twist();
    bool operator==(const Mt19937&) const = default;
};

// Out of line: it runs once in 624 draws, which stay short.
[[gnu::noinline]] inline void Mt19937::Twist() {
    // Each word takes the top bit of itself and the low 31 of the next, shifted down by one,
    // with the twist's matrix added for an odd result, on top of the word M places on (round the
    // end of the state); the words are renewed in order, so those already renewed are read back.
    constexpr uint32_t UPPER = 0x80000000u, LOWER = 0x7FFFFFFFu, MATRIX = 0x9908B0DFu;
    auto renew = [this](size_t i, size_t following, size_t further) {
        const uint32_t y = (state[i] & UPPER) | (state[following] & LOWER);
        state[i] = state[further] ^ (y >> 1) ^ ((0u - (y & 1u)) & MATRIX);
    };
    constexpr size_t n = N, m = M;
    for (size_t i = 0; i < n - m; ++i) renew(i, i + 1, i + m);
    for (size_t i = n - m; i < n - 1; ++i) renew(i, i + 1, i + m - n);
    renew(n - 1, 0, m - 1);
    next = 0;
}

// std::uniform_int_distribution<int>(0, range - 1) on std::mt19937, written out so that it costs
// a multiplication instead of a call: the standard library reduces a 32-bit draw by Lemire's
// method, taking the high half of draw x range and drawing again while the low half falls below
// 2^32 mod range. The same draws are taken and the same values given (the console tests compare
// the two over many seeds and ranges).
inline int DrawBelow(Mt19937& generator, uint32_t range) {
    uint64_t product = uint64_t{generator()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{generator()} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(product >> 32);
}
