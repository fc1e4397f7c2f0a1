#include "shell/replay_player.h"

#include "between/match_driver.h"
#include "console/console.h"
#include "console/platform.h"
#include "console/replay.h"
#include "match/replay_points.h"
#include "shell/program.h"
#include "world/match_state.h"

#include <cstdio>
#include <vector>

namespace {

int Failure(const std::string& path, const std::string& message) {
    std::fprintf(stderr, "kestrion3: %s: %s\n", path.c_str(), message.c_str());
    return 1;
}

} // namespace

int RunReplay(const std::string& path, const std::string& castPath) {
    ReplayFile file;
    std::string error;
    if (!LoadReplay(path, file, error)) return Failure(path, error);
    std::vector<MatchSettings> settings(file.matches.size());
    for (size_t m = 0; m < file.matches.size(); ++m)
        if (!MatchSettingsFromBytes(file.matches[m].settings, settings[m]))
            return Failure(path, "damaged: the settings of match " + std::to_string(m + 1) +
                                     " cannot be read");
    std::FILE* cast = nullptr;
    const bool converting = !castPath.empty();
    if (converting) {
        if (!PlatformCaptureOutput(&Replay.castSink))
            return Failure(castPath, "this build of the game cannot write terminal recordings");
        cast = std::fopen(castPath.c_str(), "w");
        if (cast == nullptr) return Failure(castPath, "cannot be written");
        ReplayCastTo(cast);
    }

    SetTextMode(TEXT_MODE_80X50);
    HideCursor();
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_GREY);
    ClearScreen();
    for (size_t m = 0; m < file.matches.size(); ++m) {
        ResetMatchState();
        MatchSettings s;
        MatchSettingsFromBytes(file.matches[m].settings, s); // the tick cap with it
        ReplayPlayMatch(file, static_cast<int>(m), converting);
        RunMatch(s);
        if (!ReplayMatchPlayedOut()) ReplayStop(1, ReplayMismatchMessage());
    }
    ShowScreen();
    if (converting) {
        ReplayCastFlush();
        const bool written = std::fflush(cast) == 0 && !std::ferror(cast);
        std::fclose(cast);
        Replay.castFile = nullptr;
        SetTextMode(Console.startupMode);
        if (!written) return Failure(castPath, "cannot be written");
        return 0;
    }
    // The last screen stays until a key is pressed.
    PlatformSetTitle("Kestrion 3 replay: ended (press a key)");
    ReadKey();
    ShutDownScreen();
    return 0;
}
