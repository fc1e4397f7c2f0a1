// The terminal platform on a pseudo-terminal when the window is too small and when signals come:
// keys typed while the enlarge notice hides the game are dropped, Ctrl-C reads as the key a screen
// asks for, and a signal that ends the game lets the before-ending hook run first.
#include "console/console.h"
#include "pty_fixture.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <pthread.h>
#include <sys/ioctl.h>
#include <thread>

namespace {

// Where the before-ending hook of a test leaves its mark (a file, since the game ends with the
// process of a death test).
std::string MarkPath;

void LeaveMark() {
    if (std::FILE* f = std::fopen(MarkPath.c_str(), "w")) {
        std::fputs("hook ran", f);
        std::fclose(f);
    }
}

class SignalsTest : public PtyTest {
  protected:
    void SetUp() override {
        PtyTest::SetUp();
        MarkPath = (std::filesystem::temp_directory_path() /
                    ("ks3_signals_test_" + std::to_string(getpid())))
                       .string();
        std::filesystem::remove(MarkPath);
    }
    void TearDown() override {
        if (helper.joinable()) helper.join();
        std::filesystem::remove(MarkPath);
        SetInterruptKey(0);
        SetBeforeEndingHook(nullptr);
        PtyTest::TearDown();
    }
    // The pseudo-terminal is not the test's controlling terminal, so the window change signal is
    // sent by hand, to the thread that runs the game (the others do not wait for it).
    void Resize(int columns, int rows, pthread_t game) const {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
        pthread_kill(game, SIGWINCH);
    }
    static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::thread helper;
};

TEST_F(SignalsTest, KeysTypedWhileTheEnlargeNoticeIsUpAreDropped) {
    const pthread_t game = pthread_self();
    // A key typed while the game is seen is kept.
    Type("z");
    for (int i = 0; i < 100 && !KeyPressed(); ++i) Sleep(10);
    ASSERT_TRUE(KeyPressed());
    Received();
    Resize(40, 20, game);
    helper = std::thread([&] {
        Sleep(200);
        Type("ab\033[A "); // letters, an arrow and SPACE, typed at the notice
        Sleep(200);
        Resize(SCREEN_WIDTH, SCREEN_HEIGHT, game);
        Sleep(200);
        Type("c");
    });
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_EQ(ReadKey(), 'c');
    helper.join();
    EXPECT_NE(Received().find("enlarge"), std::string::npos);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(SignalsTest, CtrlCReadsAsTheKeyAScreenAsksFor) {
    SetInterruptKey(KEY_ESC);
    raise(SIGINT);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), KEY_ESC);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(SignalsTest, AnEndingSignalLetsTheHookRunFirst) {
    // SIGTERM comes outside a wait; the game ends at the next key test, after the hook.
    EXPECT_EXIT(
        {
            SetBeforeEndingHook(LeaveMark);
            raise(SIGTERM);
            if (!std::filesystem::exists(MarkPath)) KeyPressed();
            std::_Exit(0); // not reached
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(std::filesystem::exists(MarkPath));
}

TEST_F(SignalsTest, CtrlCAtTheEnlargeNoticeEndsTheGameEvenWhereItIsAKey) {
    EXPECT_EXIT(
        {
            SetInterruptKey(KEY_ESC);
            SetBeforeEndingHook(LeaveMark);
            const pthread_t game = pthread_self();
            Resize(40, 20, game);
            std::thread ctrlC([this, game] {
                Sleep(300);
                pthread_kill(game, SIGINT);
                // Should the game still stand at the notice, it is let go on (to fail).
                Sleep(1000);
                Resize(SCREEN_WIDTH, SCREEN_HEIGHT, game);
            });
            ctrlC.detach();
            ReadKey();
            std::_Exit(0); // not reached
        },
        ::testing::KilledBySignal(SIGINT), "");
    EXPECT_TRUE(std::filesystem::exists(MarkPath));
}

} // namespace
