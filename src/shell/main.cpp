// Kestrion 3: the program entry. The command line is read before the terminal is taken, so that
// --help, --version and a wrong option work anywhere, also without a terminal.
#include "console/console.h"
#include "console/replay.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "shell/replay_player.h"

#include <cstdio>
#include <string>

namespace {

// Writes text to a standard stream; false when it could not be written (a closed pipe, a full
// disk), which a script running the program should learn from the exit code.
bool Print(std::FILE* stream, const std::string& text) {
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLineAction::HELP: return Print(stdout, UsageText()) ? 0 : 1;
    case CommandLineAction::VERSION: return Print(stdout, VersionText()) ? 0 : 1;
    case CommandLineAction::USAGE_ERROR:
        Print(stderr, "kestrion3: " + commandLine.error + "\n" + UsageText());
        return EXIT_USAGE;
    case CommandLineAction::PLAY: break;
    }
    SetAsciiRendering(commandLine.asciiRendering);
    if (!commandLine.replayPath.empty())
        return RunReplay(commandLine.replayPath, commandLine.castPath);
    if (!commandLine.recordPath.empty()) RecordReplaysTo(commandLine.recordPath, VersionNumber());
    return RunProgram();
}
