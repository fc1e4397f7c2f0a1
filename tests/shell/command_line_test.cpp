#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Puts the program name in front, since real arguments start at index 1. The list is taken by
// value, so the caller's own stays as it was.
CommandLine Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kestrion3");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

struct Case {
    std::vector<const char*> arguments;
    CommandLineAction action;
    const char* error;
};

TEST(CommandLine, ArgumentsDecideWhatTheProgramDoes) {
    using enum CommandLineAction;
    const Case cases[] = {
        {{}, PLAY, ""},
        {{"--"}, PLAY, ""},
        {{"--help"}, HELP, ""},
        {{"-h"}, HELP, ""},
        {{"--version"}, VERSION, ""},
        // The first of --help and --version decides; what follows is not looked at.
        {{"--version", "--help"}, VERSION, ""},
        {{"--help", "--no-such"}, HELP, ""},
        // A wrong argument before them is reported.
        {{"--no-such", "--help"}, USAGE_ERROR, "unknown option '--no-such'"},
        {{"-x"}, USAGE_ERROR, "unknown option '-x'"},
        {{"--help=yes"}, USAGE_ERROR, "unknown option '--help=yes'"},
        {{"--Help"}, USAGE_ERROR, "unknown option '--Help'"},
        {{"---help"}, USAGE_ERROR, "unknown option '---help'"},
        {{"level1"}, USAGE_ERROR, "unexpected argument 'level1'"},
        {{"-"}, USAGE_ERROR, "unexpected argument '-'"},
        {{""}, USAGE_ERROR, "unexpected argument ''"},
        {{"--", "--help"}, USAGE_ERROR, "unexpected argument '--help'"},
        // The replay options take the next argument as their file, whatever it is.
        {{"--record", "match.ks3r"}, PLAY, ""},
        {{"--replay", "match.ks3r", "--cast", "match.cast"}, PLAY, ""},
        {{"--record", "--help"}, PLAY, ""},
        {{"--record"}, USAGE_ERROR, "option '--record' needs a file name"},
        {{"--replay", ""}, USAGE_ERROR, "option '--replay' needs a file name"},
        {{"--cast", "match.cast"},
         USAGE_ERROR,
         "option '--cast' converts a replay: give it with '--replay FILE'"},
        {{"--record", "a", "--replay", "b"},
         USAGE_ERROR,
         "options '--record' and '--replay' cannot be used together"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.arguments) shown += std::string(" [") + a + "]";
        CommandLine result = Parse(c.arguments);
        EXPECT_EQ(result.action, c.action) << shown;
        EXPECT_EQ(result.error, c.error) << shown;
    }
}

TEST(CommandLine, ReplayOptionsKeepTheirFiles) {
    const CommandLine recording = Parse({"--ascii", "--record", "out.ks3r"});
    EXPECT_EQ(recording.recordPath, "out.ks3r");
    EXPECT_TRUE(recording.asciiRendering);
    const CommandLine cast = Parse({"--cast", "out.cast", "--replay", "in.ks3r"});
    EXPECT_EQ(cast.action, CommandLineAction::PLAY);
    EXPECT_EQ(cast.replayPath, "in.ks3r");
    EXPECT_EQ(cast.castPath, "out.cast");
    EXPECT_EQ(VersionText(), "kestrion3 " + VersionNumber() + "\n");
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionIsOneLine) {
    std::string usage = UsageText();
    EXPECT_EQ(usage.rfind("Usage: kestrion3 [OPTION]...\n", 0), 0u) << usage;
    for (const char* option : {"-h, --help", "--version", "--ascii", "--record FILE",
                               "--replay FILE", "--cast OUT", "KS3.OPT", "KS3.HIS", "80 columns"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(usage.back(), '\n');

    std::string version = VersionText();
    EXPECT_EQ(version.rfind("kestrion3 ", 0), 0u);
    EXPECT_EQ(version.find('\n'), version.size() - 1);
    EXPECT_GT(version.size(), std::string("kestrion3 \n").size());
}

// --ascii asks for the plain rendering and the game still starts; it goes with --help too.
TEST(CommandLine, AsciiIsARunOption) {
    const CommandLine plain = Parse({});
    EXPECT_FALSE(plain.asciiRendering);
    const CommandLine ascii = Parse({"--ascii"});
    EXPECT_EQ(ascii.action, CommandLineAction::PLAY);
    EXPECT_TRUE(ascii.asciiRendering);
    EXPECT_EQ(Parse({"--ascii", "--help"}).action, CommandLineAction::HELP);
    // --ascii does not end the parsing, so a wrong option after it is still reported.
    EXPECT_EQ(Parse({"--ascii", "-x"}).action, CommandLineAction::USAGE_ERROR);
}

} // namespace
