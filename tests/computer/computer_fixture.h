// A match with its work areas allocated and a level's records reset to an arena that is open
// inside its border, plus helpers to draw small scenes into the content map.
#pragma once

#include "computer/route_maps.h"
#include "computer/steering.h"
#include "harness.h"
#include "world/match_state.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

class ComputerTest : public ScreenTest {
  public:
    void SetUp() override {
        ScreenTest::SetUp();
        AllocateWorkAreas();
        ResetLevelState();
        Match.settings.players = 2;
        Match.settings.difficulty = SKILL_HARD;
        Match.settings.levelGoal = 300;
        Match.settings.startLength = 5;
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            for (int y = 1; y <= ARENA_HEIGHT; ++y)
                Match.content[x][y] = InInterior(x, y) ? CONTENT_EMPTY : CONTENT_WALL;
    }

    static void Fill(int x1, int y1, int x2, int y2, CellContent c) {
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y) Match.content[x][y] = c;
    }
    static void PutBonus(int x, int y) {
        Match.bonus.x = static_cast<uint8_t>(x);
        Match.bonus.y = static_cast<uint8_t>(y);
        Match.bonus.kind = 1;
        Match.content[x][y] = CONTENT_BONUS;
    }
    // Worm w with the given segments (head first), fully grown and heading d.
    static void PutWorm(int w, std::initializer_list<Position> segments, Direction d) {
        Worm& worm = Match.worm[w];
        int i = 0;
        for (Position p : segments) {
            worm.body[++i] = p;
            Match.content[p.x][p.y] = static_cast<CellContent>(w);
        }
        worm.length = static_cast<uint8_t>(i);
        worm.direction = d;
        worm.growth = 20;
        worm.active = w >= 3;
    }
    // A scene drawn with its top-left cell at (x0, y0): '#' wall, '.' empty, 'T' trap, '*' the
    // bonus, '1'-'4' a segment of that worm, '8' and '9' player 1's and player 2's head inside a
    // wall. '@' is the head of
    // worm w and 'o' its neck, heading d.
    static void Scene(int w, Direction d, const std::vector<std::string_view>& rows, int x0 = 30,
                      int y0 = 20) {
        Position head{}, neck = PARKED;
        int y = y0;
        for (std::string_view row : rows) {
            for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                int x = x0 + i;
                CellContent c = CONTENT_EMPTY;
                switch (row[i]) {
                case '#': c = CONTENT_WALL; break;
                case 'T': c = CONTENT_TRAP; break;
                case '*': PutBonus(x, y); continue;
                case '8': c = CONTENT_PHASED_1; break;
                case '9': c = CONTENT_PHASED_2; break;
                case '@': head = Pos(x, y); continue;
                case 'o': neck = Pos(x, y); continue;
                default:
                    if (row[i] >= '1' && row[i] <= '4') c = static_cast<CellContent>(row[i] - '0');
                }
                Match.content[x][y] = c;
            }
            ++y;
        }
        if (neck == PARKED)
            PutWorm(w, {head}, d);
        else
            PutWorm(w, {head, neck}, d);
    }
    static Position Pos(int x, int y) { return {static_cast<uint8_t>(x), static_cast<uint8_t>(y)}; }
    // Map m numbered as if it led straight to (tx, ty): 1 there, one more per step away.
    static void Toward(int m, int tx, int ty) {
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            for (int y = 1; y <= ARENA_HEIGHT; ++y)
                RouteMap(m)[x][y].distance =
                    static_cast<int16_t>(1 + std::abs(x - tx) + std::abs(y - ty));
    }
    static int16_t Dist(int m, int x, int y) { return RouteMap(m)[x][y].distance; }
    static uint8_t Mark(int m, int x, int y) { return RouteMap(m)[x][y].mark; }
};
