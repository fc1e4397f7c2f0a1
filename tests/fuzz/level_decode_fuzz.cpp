// libFuzzer target over the decoding of level files in memory: the run-length body, the cipher
// and the magic line. Nothing read from a file may crash, write outside the grid, leave a cell
// that is no wall piece, or decode to a grid that does not encode back to itself.
#include "fuzz_checks.h"
#include "levels/cipher.h"
#include "levels/level_file.h"

#include <cstdint>
#include <string_view>

namespace {

// The empty level, drawn once: each input starts from a copy.
Arena EmptyLevel;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DrawDefaultFrame(EmptyLevel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    // The round trip through the encoder costs three times a decoding, so it runs for one input
    // length in 32 (all lengths come up while fuzzing), which keeps the target at thousands of
    // inputs a second.
    const bool roundTrip = size % 32 == 0;

    // The input as a body over the empty level.
    Arena grid = EmptyLevel;
    DecodeLevelText(input, grid);
    CheckGrid(grid, roundTrip);

    // The input as an enciphered level file, and as a plain one.
    std::string plain = DecipherFileText(input, LEVEL_FILE_KEY);
    Check(plain.size() == size, "deciphering changed the length");
    Check(EncipherFileText(plain, LEVEL_FILE_KEY) == input, "the cipher does not invert");
    for (std::string_view text : {std::string_view(plain), input}) {
        Arena fromFile = EmptyLevel;
        if (DecodeLevelFileText(text, fromFile))
            CheckGrid(fromFile, roundTrip);
        else
            Check(SameCells(fromFile, EmptyLevel), "a file that is no level changed the grid");
    }
    return 0;
}
