// The command line of kestrion3. Without arguments the game starts; --help and --version print
// their text and end the program before the terminal is taken; anything else is a usage error
// (the usage on standard error, exit code 2).
#pragma once

#include <string>
#include <string_view>

enum class CommandLineAction { PLAY, HELP, VERSION, USAGE_ERROR };

struct CommandLine {
    CommandLineAction action = CommandLineAction::PLAY;
    // For a usage error: what was wrong, e.g. "unknown option '--colour'".
    std::string error;
    // Options that change how the game runs (rather than ending it) are fields here, read by
    // ParseCommandLine and applied by the entry before the game starts.
    bool asciiRendering = false; // --ascii: the screen in plain ASCII, for a terminal without UTF-8
    std::string recordPath;      // --record FILE: every match played is recorded into FILE
    std::string replayPath;      // --replay FILE: the recorded matches are played back
    std::string castPath;        // --cast OUT (with --replay): converted into a terminal recording
};

// The exit codes of a run that ends at the command line (a replay that cannot be played ends
// with 1).
constexpr int EXIT_USAGE = 2;

// Reads argv[1..argc-1] from left to right: the first --help or --version decides, unless an
// argument before it is already wrong. "--" ends the options; an argument after it is wrong too,
// since the game takes no operands.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help, ending in a newline.
std::string UsageText();
// The version number alone, "0.1.0".
std::string VersionNumber();
// The line of --version, ending in a newline: "kestrion3 " and the version number.
std::string VersionText();
