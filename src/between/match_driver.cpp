#include "between/match_driver.h"

#include "between/results.h"
#include "between/shop.h"
#include "console/replay.h"
#include "match/play_level.h"
#include "match/replay_points.h"
#include "setup/hiscores.h"

#include <algorithm>

namespace {

// Everything the match carries from level to level starts afresh.
void StartMatch(const MatchSettings& settings) {
    Match.settings = settings;
    Match.settings.levelCount =
        static_cast<uint8_t>(std::clamp<int>(settings.levelCount, 1, MAX_LEVELS));
    Match.worm = {};
    Match.worm[1].computerControlled = settings.computer[1];
    Match.worm[2].computerControlled = settings.computer[2];
    Match.quitRequested = false;
    for (Arsenal& arsenal : Match.arsenal) arsenal = Arsenal{};
    Match.scores = ScoreTable{};
    Match.bonus.lastPlayerBonus = 0;
    Match.outcome = LevelOutcome{};
    Match.levelNo = 1;
}

} // namespace

int HumanColour(const MatchSettings& settings) {
    return settings.hiScoreAttempt && settings.computer[1] ? HUMAN_COLOUR_PLAYER2
                                                           : HUMAN_COLOUR_PLAYER1;
}

void RunMatch(const MatchSettings& settings) {
    ReplayMatchBegins(settings);
    AllocateWorkAreas();
    StartMatch(settings);
    const int humanColour = HumanColour(Match.settings);
    const int levelCount = Match.settings.levelCount;

    while (!Match.quitRequested) {
        const int levelNo = Match.levelNo;
        PlayLevel(Match.settings.levelNames[levelNo - 1]);
        ReplayLevelEnded();
        for (int p = 1; p <= 2; ++p)
            Match.scores.total[p] =
                Saturated(Match.scores.total[p] + Match.scores.levelScore[p][levelNo]);

        if (!Match.quitRequested &&
            !ShowResults(Match.settings, Match.scores, Match.outcome, levelNo, humanColour))
            Match.quitRequested = true;

        for (int p = 1; p <= 2; ++p) {
            Worm& worm = Match.worm[p];
            if (worm.autopilotTimer > 0) {
                worm.autopilotTimer = 0;
                worm.computerControlled = false;
            }
        }

        if (Match.settings.shopOn && !Match.quitRequested && levelNo < levelCount) {
            // A quit confirmed in player 1's visit ends the match before player 2 shops.
            RunShop(1);
            if (TwoPlayers() && !Match.quitRequested) RunShop(2);
        }

        if (levelNo == levelCount) {
            // A replay ends before the hi-score table, which it leaves as it is.
            ReplayMatchEnds();
            if (Match.settings.hiScoreAttempt && !ReplayPlaying()) {
                const int16_t score =
                    HiScoreValue(humanColour, Match.scores.total[1], Match.scores.total[2],
                                 Match.settings.difficulty);
                ShowHiScores(humanColour, score, true);
            }
            Match.quitRequested = true;
        }
        ++Match.levelNo;
    }
    ReplayMatchEnds();
    ReleaseWorkAreas();
}
