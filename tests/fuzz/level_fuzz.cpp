// libFuzzer target over the road of a level file on disk: reading the level directory from
// KS3.OPT, deciphering the file through KS3.TMP and preparing the arena of a level from it.
// Nothing read from a file may crash, leave KS3.TMP behind, or leave the arena inconsistent with
// the content map. (The decoding itself is fuzzed in memory, faster, by level_decode_fuzz.)
#include "console/console.h"
#include "console/memory_platform.h"
#include "fuzz_checks.h"
#include "levels/build_arena.h"
#include "levels/cipher.h"
#include "levels/level_file.h"
#include "world/options_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void CheckPreparedArena() {
    for (int x = 1; x <= ARENA_WIDTH; ++x) {
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            bool entrance = (x == 1 && y == 5) || (x == 80 && y == 41);
            bool border = x == 1 || x == 80 || y == 1 || y == 45;
            uint8_t want = (border && !entrance) || Match.arena[x][y].glyph != ' ' ? CONTENT_WALL
                                                                                   : CONTENT_EMPTY;
            Check(Match.content[x][y] == want, "content map differs from the arena");
        }
    }
}

// Each input works in a private scratch directory (on a memory file system when there is one),
// and the fuzzer's own directory is restored afterwards for its corpus and artifacts.
std::string ScratchDirectory;

struct InScratchDirectory {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    InScratchDirectory() { Check(home >= 0 && chdir(ScratchDirectory.c_str()) == 0, "chdir"); }
    ~InScratchDirectory() {
        Check(fchdir(home) == 0, "chdir back");
        close(home);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ScratchDirectory =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/ks3fuzz.XXXXXX";
    if (!mkdtemp(ScratchDirectory.data())) {
        std::perror("level fuzz: scratch directory");
        std::exit(1);
    }
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ScratchDirectory, ignored);
    });
    ResetMemoryPlatform(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    InScratchDirectory scratch;

    // The input as the options file: the level directory is a plain name or nothing.
    FILE* options = std::fopen("KS3.OPT", "wb");
    Check(options != nullptr, "cannot write KS3.OPT");
    std::fwrite(data, 1, size, options);
    std::fclose(options);
    std::string levelDir = LevelDirectory();
    Check(levelDir.empty() || IsPlainDirectoryName(levelDir), "an unsafe level directory");
    std::remove("KS3.OPT");

    // The input as a level file on disk, prepared as the arena of a two-player level.
    FILE* level = std::fopen("FUZZ.LVL", "wb");
    Check(level != nullptr, "cannot write FUZZ.LVL");
    std::fwrite(data, 1, size, level);
    std::fclose(level);
    BuildArena("FUZZ    ", 2);
    CheckPreparedArena();
    Check(access("KS3.TMP", F_OK) != 0, "KS3.TMP left behind");
    Arena fromFile;
    DrawDefaultFrame(fromFile);
    if (!DecodeLevelFileText(DecipherFileText(input, LEVEL_FILE_KEY), fromFile) ||
        size > CIPHER_MAX_FILE) {
        Arena frame;
        DrawDefaultFrame(frame);
        Arena loaded = Match.arena;
        loaded[1][5].glyph = Match.level.entranceGlyph[1];
        loaded[80][41].glyph = Match.level.entranceGlyph[2];
        Check(SameCells(loaded, frame), "a file that is no level did not play as the empty level");
    }
    return 0;
}
