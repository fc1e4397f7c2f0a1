#include "world/bonus.h"

#include "console/console.h"
#include "console/widgets.h"
#include "world/match_state.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t GLYPH_BAR_VERTICAL = 179;
constexpr uint8_t GLYPH_BAR_HORIZONTAL = 196;
constexpr int NORMAL_LABEL_COLOUR = 15;

// The rotating bar of the random upgrade, and the colour cycles of the player bonuses and first
// aid, frame 1 first.
constexpr std::array<uint8_t, 4> UPGRADE_FRAMES = {'/', GLYPH_BAR_HORIZONTAL, '\\',
                                                   GLYPH_BAR_VERTICAL};
constexpr std::array<uint8_t, 5> PLAYER2_COLOURS = {15, 10, 10, 2, 10};
constexpr std::array<uint8_t, 5> PLAYER1_COLOURS = {15, 11, 11, 3, 11};
constexpr std::array<uint8_t, 5> FIRST_AID_COLOURS = {13, 12, 12, 5, 12};

int FrameCount(int kind) {
    switch (kind) {
    case BONUS_RANDOM_UPGRADE: return static_cast<int>(UPGRADE_FRAMES.size());
    case BONUS_PLAYER2:
    case BONUS_PLAYER1:
    case BONUS_FIRST_AID: return 5;
    default: return 1;
    }
}

void PutGlyph(int x, int y, uint8_t glyph, int colour) {
    SetTextColor(colour);
    SetTextBackground(COLOUR_BLACK);
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

// Frame `phase` (1-based, within the kind's cycle) of a bonus.
void DrawFrame(int x, int y, int kind, int phase) {
    switch (kind) {
    case BONUS_RANDOM_UPGRADE: PutGlyph(x, y, UPGRADE_FRAMES[phase - 1], COLOUR_LIGHT_GREY); break;
    case BONUS_PLAYER2: PutGlyph(x, y, GLYPH_DIAMOND, PLAYER2_COLOURS[phase - 1]); break;
    case BONUS_PLAYER1: PutGlyph(x, y, GLYPH_DIAMOND, PLAYER1_COLOURS[phase - 1]); break;
    case BONUS_FIRST_AID: PutGlyph(x, y, GLYPH_HEART, FIRST_AID_COLOURS[phase - 1]); break;
    default: PutGlyph(x, y, GLYPH_DIAMOND, kind); break;
    }
}

std::string_view LabelOf(int kind) {
    switch (kind) {
    case BONUS_RANDOM_UPGRADE: return "    Random upgrade    ";
    case BONUS_PLAYER2: return "    Player 2 bonus    ";
    case BONUS_PLAYER1: return "    Player 1 bonus    ";
    case BONUS_FIRST_AID: return "      First aid       ";
    default: return "     Normal bonus     ";
    }
}

// Every distance of a map back to UNREACHED, the marks kept. The cells of a map lie one after
// another with nothing between them, two to a word of eight bytes: so the map is rewritten a word
// at a time, the bytes of each distance taking those of UNREACHED and every other byte kept, which
// is the cell-by-cell rule at a fraction of the stores.
void ForgetDistances(DistanceMap& map) {
    constexpr size_t CELL = sizeof(DistanceCell);
    constexpr size_t CELLS = (ARENA_WIDTH + 1) * (ARENA_HEIGHT + 1);
    if constexpr (sizeof(DistanceMap) == CELLS * CELL && sizeof(uint64_t) % CELL == 0 &&
                  sizeof(DistanceMap) % sizeof(uint64_t) == 0) {
        std::array<unsigned char, sizeof(uint64_t)> keepBytes, setBytes{};
        keepBytes.fill(0xFF);
        const int16_t unreached = UNREACHED;
        for (size_t cell = 0; cell < sizeof(uint64_t); cell += CELL) {
            const size_t at = cell + offsetof(DistanceCell, distance);
            std::memcpy(&setBytes[at], &unreached, sizeof unreached);
            std::memset(&keepBytes[at], 0, sizeof unreached);
        }
        uint64_t keep = 0, set = 0;
        std::memcpy(&keep, keepBytes.data(), sizeof keep);
        std::memcpy(&set, setBytes.data(), sizeof set);
        auto* bytes = reinterpret_cast<unsigned char*>(&map);
        auto rewrite = [&](size_t at) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + at, sizeof word);
            word = (word & keep) | set;
            std::memcpy(bytes + at, &word, sizeof word);
        };
        constexpr size_t WORDS = sizeof(DistanceMap) / sizeof(uint64_t);
        size_t w = 0;
#if defined(__SSE2__)
        // Four words a step, as two vectors of two.
        const __m128i keepPair = _mm_set1_epi64x(static_cast<long long>(keep));
        const __m128i setPair = _mm_set1_epi64x(static_cast<long long>(set));
        auto rewritePair = [&](size_t at) {
            auto* const pair = reinterpret_cast<__m128i*>(bytes + at);
            _mm_storeu_si128(pair,
                             _mm_or_si128(_mm_and_si128(_mm_loadu_si128(pair), keepPair), setPair));
        };
        for (; w + 3 < WORDS; w += 4) {
            rewritePair(w * sizeof(uint64_t));
            rewritePair((w + 2) * sizeof(uint64_t));
        }
#endif
        for (; w < WORDS; ++w) rewrite(w * sizeof(uint64_t));
    } else {
        for (auto& column : map)
            for (DistanceCell& cell : column) cell.distance = UNREACHED;
    }
}

// A new bonus restarts the computer player's chase: move counts, notice delays and route maps.
void RestartBonusChase() {
    for (WormId w = 1; w <= WORM_COUNT; ++w) Match.worm[w].movesSinceBonus = 0;
    for (WormId w = 1; w <= 2; ++w) {
        Worm& worm = Match.worm[w];
        if (!worm.computerControlled) continue;
        const bool onAutopilot = worm.autopilotTimer > 0;
        const int difficulty = DifficultyOf(w);
        if (!onAutopilot && difficulty != SKILL_HARD && Match.level.fill[w].target == TARGET_BONUS)
            worm.bonusNoticeDelay = difficulty == SKILL_EASY ? 12 : 5;
        else
            worm.bonusNoticeDelay = 0;
    }
    for (int m = 1; m <= ROUTE_MAPS; ++m) {
        Match.level.fill[m].count = 0;
        if (Match.work) ForgetDistances(RouteMap(m));
    }
}

// The empty cells of column x inside the border, rows 2 to 44. The rows are read eight at a
// time: a byte's top bit, after adding 0x7F to its low seven bits and or-ing in the byte itself,
// is clear exactly when the byte is 0 (no carry crosses into the next byte), and the clear top
// bits are summed by one multiplication.
int FreeCellsInColumn(int x) {
    static_assert(CONTENT_EMPTY == 0);
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full, ONES = 0x0101010101010101ull;
    constexpr int FIRST = 2, LAST = ARENA_HEIGHT - 1, WORDS = (LAST - FIRST + 1) / 8;
    const auto& column = Match.content[x];
    int count = 0;
    for (int i = 0; i < WORDS; ++i) {
        uint64_t word = 0;
        std::memcpy(&word, &column[static_cast<size_t>(FIRST + 8 * i)], sizeof word);
        const uint64_t zeroTops = ~(((word & LOW7) + LOW7) | word | LOW7);
        count += static_cast<int>(((zeroTops >> 7) * ONES) >> 56);
    }
    for (int y = FIRST + 8 * WORDS; y <= LAST; ++y) count += column[y] == CONTENT_EMPTY;
    return count;
}

// The free cell of that index among all free cells inside the border, column by column and in
// each column from the top, given the count of each column.
Position NthFreeCell(int index, const std::array<int, ARENA_WIDTH + 1>& freeInColumn) {
    int x = 2;
    while (index >= freeInColumn[x]) index -= freeInColumn[x++];
    int y = 2;
    for (;; ++y) {
        if (Match.content[x][y] != CONTENT_EMPTY) continue;
        if (index == 0) break;
        --index;
    }
    return Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
}

// Draws candidates until one is accepted; see the kind rules in PlaceBonus.
uint8_t ChooseBonusKind() {
    BonusState& bonus = Match.bonus;
    const bool shopOn = Match.settings.shopOn;
    const bool twoPlayers = Match.settings.players == 2;
    for (;;) {
        const int cand = shopOn ? Random(14) + 1 : Random(15) + 1;
        const bool special = cand == 7 || cand == 10 || cand == 11 || cand == 12 || cand == 15;
        if (!special) {
            if (cand != 8) return static_cast<uint8_t>(cand);
            continue;
        }
        const int coin = Random(2);
        bool accepted = (coin == 1 && cand != 7) ||
                        (coin == 1 && cand == 7 && bonus.sinceUpgrade == 10) ||
                        (!shopOn && (cand == 7 || cand == 15));
        if (cand == BONUS_PLAYER2 && !twoPlayers) accepted = false;
        if (!accepted) continue;
        int kind = cand == 15 ? BONUS_RANDOM_UPGRADE : cand;
        if (kind == BONUS_PLAYER2 && bonus.lastPlayerBonus == BONUS_PLAYER2)
            kind = BONUS_PLAYER1;
        else if (kind == BONUS_PLAYER1 && bonus.lastPlayerBonus == BONUS_PLAYER1 && twoPlayers)
            kind = BONUS_PLAYER2;
        if (kind == BONUS_PLAYER1 || kind == BONUS_PLAYER2)
            bonus.lastPlayerBonus = static_cast<uint8_t>(kind);
        return static_cast<uint8_t>(kind);
    }
}

} // namespace

void AddLevelPoints(int player, int level, int points) {
    int16_t& score = Match.scores.levelScore[player][level];
    score = Saturated(score + points);
}

bool IsSpecialBonus(int kind) {
    return kind == BONUS_RANDOM_UPGRADE || kind == BONUS_PLAYER2 || kind == BONUS_PLAYER1 ||
           kind == BONUS_FIRST_AID;
}

void PlaceBonus() {
    RestartBonusChase();

    // The free cells inside the border, counted column by column.
    std::array<int, ARENA_WIDTH + 1> freeInColumn{};
    int n = 0;
    for (int x = 2; x <= ARENA_WIDTH - 1; ++x) {
        freeInColumn[x] = FreeCellsInColumn(x);
        n += freeInColumn[x];
    }

    BonusState& bonus = Match.bonus;
    if (n == 0) {
        // No bonus lies in the arena now: the kind is cleared too, so that the eaten bonus's
        // animation is not drawn at (2, 2) over whatever fills that cell.
        bonus.x = 2;
        bonus.y = 2;
        bonus.kind = 0;
        return;
    }
    if (bonus.sinceUpgrade < 10) ++bonus.sinceUpgrade;
    bonus.kind = ChooseBonusKind();

    const Position cell = NthFreeCell(Random(n), freeInColumn);
    Match.content[cell.x][cell.y] = CONTENT_BONUS;
    bonus.x = cell.x;
    bonus.y = cell.y;

    if (bonus.kind == BONUS_RANDOM_UPGRADE) bonus.sinceUpgrade = 0;
    if (IsSpecialBonus(bonus.kind)) bonus.animPhase = 1;
    DrawBonus(bonus.kind, bonus.x, bonus.y);
}

void DrawBonus(int kind, int x, int y) {
    uint8_t glyph = GLYPH_DIAMOND;
    if (kind == BONUS_RANDOM_UPGRADE) glyph = GLYPH_BAR_VERTICAL;
    if (kind == BONUS_FIRST_AID) glyph = GLYPH_HEART;
    PutGlyph(x, y, glyph, kind);
    SetTextColor(IsSpecialBonus(kind) ? kind : NORMAL_LABEL_COLOUR);
    WriteXY(BONUS_LABEL_X, BONUS_LABEL_Y, LabelOf(kind));
}

int AnimateBonus(int x, int y, int kind, int phase) {
    const int frames = FrameCount(kind);
    if (frames == 1) {
        DrawFrame(x, y, kind, 1);
        return phase;
    }
    if (phase < 1 || phase > frames) phase = 1;
    DrawFrame(x, y, kind, phase);
    return phase % frames + 1;
}

void RedrawBonus() {
    const BonusState& bonus = Match.bonus;
    if (bonus.x == 0 || !OnGrid(bonus.x, bonus.y) ||
        Match.content[bonus.x][bonus.y] != CONTENT_BONUS)
        return;
    // The phase names the frame to draw next; the one on screen is the frame before it, and a
    // bonus just placed shows the last frame of its cycle, which is how DrawBonus draws it.
    const int frames = FrameCount(bonus.kind);
    int shown = bonus.animPhase - 1;
    if (shown < 1 || shown > frames) shown = frames;
    DrawFrame(bonus.x, bonus.y, bonus.kind, frames == 1 ? 1 : shown);
}
