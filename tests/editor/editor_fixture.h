// Fixtures of the level manager and drawing editor tests: keys typed in segments with the screen
// kept each time a segment is used up, level files written and read back, and the editor driven
// step by step.
#pragma once

#include "console/console.h"
#include "console/memory_platform.h"
#include "console/platform.h"
#include "editor/drawing_editor.h"
#include "editor/editor_screen.h"
#include "editor/level_manager.h"
#include "levels/cipher.h"
#include "levels/level_file.h"

#include "arena_checks.h"
#include "harness.h"

#include <functional>
#include <vector>

// Keys as the tests type them: characters, or extended keys.
constexpr int K_UP = PLATFORM_EXTENDED + SCAN_UP;
constexpr int K_DOWN = PLATFORM_EXTENDED + SCAN_DOWN;
constexpr int K_LEFT = PLATFORM_EXTENDED + SCAN_LEFT;
constexpr int K_RIGHT = PLATFORM_EXTENDED + SCAN_RIGHT;
constexpr int K_F1 = PLATFORM_EXTENDED + SCAN_F1;
constexpr int K_F2 = PLATFORM_EXTENDED + SCAN_F2;
constexpr int K_F3 = PLATFORM_EXTENDED + SCAN_F3;
constexpr int K_F4 = PLATFORM_EXTENDED + SCAN_F4;
constexpr int K_F5 = PLATFORM_EXTENDED + SCAN_F5;
constexpr int K_F6 = PLATFORM_EXTENDED + SCAN_F6;
constexpr int K_ENTER = KEY_ENTER;
constexpr int K_ESC = KEY_ESC;
constexpr int K_TAB = KEY_TAB;
constexpr int K_SPACE = KEY_SPACE;

using Keys = std::vector<int>;

inline void Type(const Keys& keys) {
    for (int k : keys) PushKeyAt(0, k);
}
inline Keys Chars(std::string_view s) {
    return Keys(s.begin(), s.end());
}
inline Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Keys Times(int n, int key) {
    return Keys(static_cast<size_t>(n), key);
}

using Shot = std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT>;

class EditorFileTest : public FileTest {
  protected:
    void TearDown() override {
        MemoryPlatform.keyFeeder = nullptr;
        FileTest::TearDown();
    }

    // Runs run with the keys of the first segment typed. Each time the keys run out the screen is
    // kept in shots and the next segment is typed; a screen still waiting after the last one
    // makes the test fail.
    void Drive(std::vector<Keys> segments, const std::function<void()>& run) {
        shots.clear();
        size_t next = 1;
        MemoryPlatform.keyFeeder = [&, segments](int& key, bool, uint64_t) {
            if (next >= segments.size()) return false;
            shots.push_back(Console.cells);
            const Keys& keys = segments[next++];
            if (keys.empty()) return false;
            for (size_t i = 0; i + 1 < keys.size(); ++i)
                MemoryPlatform.keys.push_back({MemoryPlatform.nowMs, keys[i]});
            key = keys.back();
            return true;
        };
        Type(segments.front());
        run();
        MemoryPlatform.keyFeeder = nullptr;
    }
    void Manage(std::vector<Keys> segments) {
        Drive(std::move(segments), [] { RunLevelManager(); });
    }

    std::string ShotText(size_t shot, int x, int y, int length) const {
        std::string bytes;
        for (int i = 0; i < length; ++i)
            bytes.push_back(static_cast<char>(Cell(shot, x + i, y).glyph));
        return Cp437ToUtf8(bytes);
    }
    int ShotFg(size_t shot, int x, int y) const { return Cell(shot, x, y).attr & 15; }
    int ShotBg(size_t shot, int x, int y) const { return (Cell(shot, x, y).attr >> 4) & 7; }
    const ScreenCell& Cell(size_t shot, int x, int y) const {
        return shots.at(shot)[static_cast<size_t>((y - 1) * SCREEN_WIDTH + (x - 1))];
    }
    // The row of the manager's list on screen row y of a shot: the name, without its blanks.
    std::string ListName(size_t shot, int k) const {
        std::string s = ShotText(shot, 24, 13 + 2 * k, 8);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    static Arena EmptyLevel() {
        Arena grid;
        DrawDefaultFrame(grid);
        return grid;
    }
    // The empty level with a block of colour 12 at (x, y).
    static Arena Marked(int x = 10, int y = 10) {
        Arena grid = EmptyLevel();
        grid[x][y] = {GLYPH_BLOCK, 12};
        return grid;
    }
    static void PutLevel(const std::string& path, const Arena& grid) {
        PutFile(path, EncipherFileText(LevelFileText(grid), LEVEL_FILE_KEY));
    }
    // The level a file holds; a file that is not a level gives a grid of zero glyphs.
    static Arena LevelOnDisk(const std::string& path) {
        Arena grid{};
        for (auto& column : grid) column.fill(ArenaCell{0, 0});
        DecodeLevelFileText(DecipherFileText(GetFile(path), LEVEL_FILE_KEY), grid);
        return grid;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::vector<Shot> shots;
};

// The editor opened on a level, and steps run until the typed keys are used up.
class EditorTest : public EditorFileTest {
  protected:
    void Open(const Arena& level, std::string_view name = "MAZE") {
        PutLevel(std::string(name) + ".LVL", level);
        OpenEditor("", name);
    }
    static void Run(const Keys& keys) {
        Type(keys);
        while (!MemoryPlatform.keys.empty() && !Editor.leaveEditor) EditorStep();
    }
    static void At(int x, int y) {
        Editor.cursorX = x;
        Editor.cursorY = y;
    }
    static const ArenaCell& GridAt(int x, int y) { return Editor.grid[x][y]; }
};
