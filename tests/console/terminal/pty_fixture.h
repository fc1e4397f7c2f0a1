// The terminal platform on a pseudo-terminal (TERM=xterm-256color, 80 x 50): the platform takes
// the slave side as its standard input and output, the test plays the terminal on the master
// side, which is read all the time so that a large flush never waits for room.
#pragma once

#include "console/console.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

class PtyTest : public ::testing::Test {
  protected:
    int master = -1, slave = -1, savedIn = -1, savedOut = -1;

    void SetUp() override {
        winsize size{};
        size.ws_row = SCREEN_HEIGHT;
        size.ws_col = SCREEN_WIDTH;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // The test's own output stays where it was; the platform takes the pseudo-terminal.
        std::fflush(stdout);
        savedIn = dup(STDIN_FILENO);
        savedOut = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        reader = std::thread([this] { Read(); });
        SetTextMode(TEXT_MODE_80X50);
        HideCursor();
    }

    void TearDown() override {
        SetTextMode(TEXT_MODE_STARTUP);
        RestoreCursor();
        Received();
        reading = false;
        reader.join();
        std::fflush(stdout);
        dup2(savedIn, STDIN_FILENO);
        dup2(savedOut, STDOUT_FILENO);
        close(savedIn);
        close(savedOut);
        close(slave);
        close(master);
    }

    // Everything the terminal received since the last call, once nothing more has come for a
    // while.
    std::string Received() {
        std::string bytes;
        for (int quiet = 0; quiet < 3;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> guard(lock);
            quiet = received.empty() ? quiet + 1 : 0;
            bytes += received;
            received.clear();
        }
        return bytes;
    }

    // Typed on the terminal's keyboard.
    void Type(const std::string& keys) const {
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

  private:
    std::thread reader;
    std::mutex lock;
    std::string received;
    std::atomic<bool> reading{true};

    void Read() {
        std::array<char, 65536> buffer{};
        pollfd fd{master, POLLIN, 0};
        while (reading) {
            if (poll(&fd, 1, 10) <= 0) continue;
            const ssize_t n = read(master, buffer.data(), buffer.size());
            if (n <= 0) break;
            std::lock_guard<std::mutex> guard(lock);
            received.append(buffer.data(), static_cast<size_t>(n));
        }
    }
};
