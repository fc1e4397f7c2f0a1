#include "match/message_line.h"
#include "play_fixture.h"

using MessageLineTest = PlayTest;

// "Shield used": 11 characters, so (42 - 19) / 2 = 11 blanks lead the line from column 21.
TEST_F(MessageLineTest, ANewMessageBlinksThreeTimesStaysAndIsClearedOnItsLastTick) {
    SetMessage("Shield used", 11);
    EXPECT_EQ(Match.level.message.ticks, 60);
    const std::string shown = "             [ Shield used ]             ";
    const std::string hidden = "             [             ]             ";
    struct Step {
        int ticksLeft;
        const std::string& line;
    } steps[] = {{60, hidden}, {59, shown}, {58, shown}, {57, shown}, {56, hidden},
                 {55, hidden}, {54, shown}, {53, shown}, {52, shown}, {51, hidden},
                 {50, hidden}, {49, shown}, {48, shown}, {2, shown}};
    for (const Step& s : steps) {
        while (Match.level.message.ticks > s.ticksLeft) TickMessage();
        TickMessage();
        EXPECT_EQ(Text(20, 46, 41), s.line) << "ticks left " << s.ticksLeft;
    }
    EXPECT_EQ(Fg(33, 46), 9);  // "["
    EXPECT_EQ(Fg(35, 46), 11); // the text
    EXPECT_EQ(Fg(47, 46), 9);  // "]"
    TickMessage();             // the last tick
    EXPECT_EQ(Text(20, 46, 42), std::string(42, ' '));
    EXPECT_EQ(Match.level.message.ticks, 0);
    TickMessage(); // nothing more to show
    EXPECT_EQ(Text(20, 46, 42), std::string(42, ' '));
}

TEST_F(MessageLineTest, ALongerMessageIsReplacedWhollyByAShorterOne) {
    SetMessage("Autopilot disengaged", 10);
    TickMessage();
    TickMessage();
    EXPECT_EQ(Text(21, 46, 41), "        [ Autopilot disengaged ]         ");
    SetMessage("Shield used", 11);
    TickMessage();
    TickMessage();
    EXPECT_EQ(Text(20, 46, 41), "             [ Shield used ]             ");
}

TEST_F(MessageLineTest, ShowMessageLineDrawsTheWholeMessageAtOnce) {
    ShowMessageLine("Controls normalized", 10);
    // 19 characters: (42 - 27) / 2 = 7 blanks first.
    EXPECT_EQ(Text(21, 46, 30), "        [ Controls normalized ");
    EXPECT_EQ(Fg(31, 46), 10);
    EXPECT_EQ(Text(50, 46, 4), " ]  ");
}

// The level's messages are written into the message line's own room: the longest of them
// ("Autopilot disengaged", "Controls normalized") fits it.
TEST_F(MessageLineTest, MessagesOfALevelNeedNoNewMemory) {
    ResetLevelState();
    const char* room = Match.level.message.text.data();
    for (std::string_view text : {"Autopilot disengaged", "Controls normalized",
                                  "Controls reversed", "Buddyworm crashed", "Shield used"}) {
        SetMessage(text, 11);
        EXPECT_EQ(Match.level.message.text.data(), room) << text;
        EXPECT_EQ(Match.level.message.text, text);
    }
}
