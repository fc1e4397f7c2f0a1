// Writes the seed corpus of the level fuzzer into a directory: each built-in level as an
// enciphered level file, as a plain file and as a bare body, and the empty level.
#include "levels/builtin_levels.h"
#include "levels/cipher.h"
#include "levels/level_file.h"

#include <cstdio>
#include <string>

namespace {

bool Put(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = Put(dir + "/empty-body", std::string(EMPTY_LEVEL_TEXT));
    for (int l = 1; l <= BUILT_IN_LEVELS; ++l) {
        Arena grid;
        DrawDefaultFrame(grid);
        DrawBuiltInLevel(BUILT_IN_LEVEL_NAMES[l - 1], grid);
        std::string plain = LevelFileText(grid);
        std::string n = std::to_string(l);
        ok = Put(dir + "/level" + n + "-enciphered", EncipherFileText(plain, LEVEL_FILE_KEY)) && ok;
        ok = Put(dir + "/level" + n + "-plain", plain) && ok;
        ok = Put(dir + "/level" + n + "-body", EncodeLevelText(grid)) && ok;
    }
    if (!ok) std::perror("level seeds");
    return ok ? 0 : 1;
}
