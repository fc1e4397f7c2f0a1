// libFuzzer target over reading a replay (--replay FILE), which may come from anywhere: the
// header, the records of each match, the match settings. Whatever the file holds, the reader
// gives a verdict without reading past the bytes; every record of a match it takes can be read
// again one by one up to the match's end, and settings it takes are ones the game can play and
// write back the same.
#include "console/replay.h"
#include "fuzz_checks.h"
#include "match/replay_points.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReplayFile file;
    std::string error;
    if (!ParseReplay(bytes, file, error)) {
        Check(!error.empty(), "a replay refused without a reason");
        return 0;
    }
    Check(!file.matches.empty(), "a replay taken without a match");
    Check(!file.version.empty(), "a replay taken without the game's version");
    for (const ReplayMatch& match : file.matches) {
        Check(match.inputBegin <= match.inputEnd && match.inputEnd <= file.bytes.size(),
              "a match's records outside the file");
        size_t pos = match.inputBegin;
        ReplayToken token;
        const std::string_view input = std::string_view(file.bytes).substr(0, match.inputEnd);
        while (pos < match.inputEnd) {
            const size_t before = pos;
            Check(ReadReplayToken(input, pos, token, error), "a record taken cannot be read");
            Check(pos > before && pos <= match.inputEnd, "a record read past its match");
            Check(token.tag != 'E' && token.tag != 'M', "a match's end inside its records");
        }
        MatchSettings settings;
        if (MatchSettingsFromBytes(match.settings, settings)) {
            Check(settings.players >= 1 && settings.players <= 2, "a match of no or 3 players");
            Check(settings.levelCount >= 1 && settings.levelCount <= MAX_LEVELS,
                  "a match of no levels or more than 11");
            MatchSettings again;
            Check(MatchSettingsFromBytes(MatchSettingsBytes(settings), again) &&
                      MatchSettingsBytes(again) == MatchSettingsBytes(settings),
                  "settings that do not read back the same");
        }
    }
    return 0;
}
