#include "shell/command_line.h"

#ifndef KS3_VERSION
#error "KS3_VERSION, the version number, is set by the build"
#endif

namespace {

std::string Quoted(std::string_view argument) {
    return "'" + std::string(argument) + "'";
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            result.action = CommandLineAction::USAGE_ERROR;
            result.error = "unexpected argument " + Quoted(argument);
            return result;
        }
        if (argument == "-h" || argument == "--help") {
            result.action = CommandLineAction::HELP;
            return result;
        }
        if (argument == "--version") {
            result.action = CommandLineAction::VERSION;
            return result;
        }
        // Options that only change how the game runs are recognised here, set their field of
        // result and go on to the next argument.
        if (argument == "--ascii") {
            result.asciiRendering = true;
            continue;
        }
        if (argument == "--record" || argument == "--replay" || argument == "--cast") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                result.action = CommandLineAction::USAGE_ERROR;
                result.error = "option " + Quoted(argument) + " needs a file name";
                return result;
            }
            std::string& path = argument == "--record"   ? result.recordPath
                                : argument == "--replay" ? result.replayPath
                                                         : result.castPath;
            path = argv[++i];
            continue;
        }
        result.action = CommandLineAction::USAGE_ERROR;
        result.error = "unknown option " + Quoted(argument);
        return result;
    }
    if (!result.castPath.empty() && result.replayPath.empty()) {
        result.action = CommandLineAction::USAGE_ERROR;
        result.error = "option '--cast' converts a replay: give it with '--replay FILE'";
    } else if (!result.recordPath.empty() && !result.replayPath.empty()) {
        result.action = CommandLineAction::USAGE_ERROR;
        result.error = "options '--record' and '--replay' cannot be used together";
    }
    return result;
}

std::string UsageText() {
    return "Usage: kestrion3 [OPTION]...\n"
           "Kestrion 3, a text-mode arena game for one or two players on one keyboard.\n"
           "Started without options it runs in the terminal, which must be at least 80 columns\n"
           "by 50 rows.\n"
           "\n"
           "      --ascii          draw the screen in plain ASCII, for a terminal without UTF-8\n"
           "      --record FILE    play as usual and record every match played into FILE, one\n"
           "                       after another (FILE is written anew, as each match goes)\n"
           "      --replay FILE    play the matches recorded in FILE back, as they were played;\n"
           "                       SPACE pauses, + and - change the speed (x1/4 to x8), the\n"
           "                       right arrow skips to the next level, ESC ends\n"
           "      --cast OUT       with --replay: convert the replay, without a terminal, into\n"
           "                       the asciicast v2 terminal recording OUT\n"
           "  -h, --help           show this text and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "The options (KS3.OPT), the hi-scores (KS3.HIS) and the level files (*.LVL) are kept "
           "in\n"
           "the directory the game is started in. See kestrion3(6) for the keys and the files.\n";
}

std::string VersionNumber() {
    return KS3_VERSION;
}

std::string VersionText() {
    return std::string("kestrion3 ") + KS3_VERSION + "\n";
}
