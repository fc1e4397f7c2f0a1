// Test fixtures: every test starts from a blank memory-platform console (and, for file tests, in
// a fresh empty working directory of its own).
#pragma once

#include "console/console.h"
#include "console/memory_platform.h"
#include "shell/program_state.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// Resets the memory platform (seed 1, virtual time 0, no keys) and every program-wide record,
// before the test and again after it (which also releases the match's work areas).
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMemoryPlatform(1);
        ResetProgramState();
    }
    void TearDown() override { ResetProgramState(); }
    // Text at (x, y) as the player reads it (UTF-8), and the colour attribute of a cell.
    static std::string Text(int x, int y, int length) { return ScreenText(x, y, length); }
    static uint8_t Attr(int x, int y) { return ScreenAttr(x, y); }
    static int Fg(int x, int y) { return ScreenAttr(x, y) & 15; }
    static int Bg(int x, int y) { return (ScreenAttr(x, y) >> 4) & 7; }
    static uint64_t Now() { return MemoryPlatform.nowMs; }
};

// A ScreenTest that runs in a fresh temporary working directory, removed afterwards.
class FileTest : public ScreenTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes raw bytes to a file of the working directory, and reads one back ("" if missing).
    static void PutFile(const std::string& name, const std::string& bytes);
    static std::string GetFile(const std::string& name);
    std::filesystem::path previousDir;
    std::filesystem::path workDir;
};
