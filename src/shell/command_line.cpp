/*
 * Turns the argument list into one CommandLine value and builds the texts that answer it; nothing
 * is printed here. The result starts as PLAY, and ParseCommandLine returns as soon as an argument
 * settles another action, so coming out of the loop means the game starts with the fields set on
 * the way. The caller acts on the result and prints the text that fits it.
 */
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
        // The size test comes first, so an empty argument never has its first character read. It
        // also makes a lone "-" an operand, and thus an error. After "--" even "--help" is one.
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
        // Options are compared whole, so "--ascii=1" or "-hx" ends up here.
        result.action = CommandLineAction::USAGE_ERROR;
        result.error = "unknown option " + Quoted(argument);
        return result;
    }
    return result;
}

std::string UsageText() {
    return "Usage: kestrion3 [OPTION]\n"
           "Kestrion 3, a text-mode arena game for one or two players on one keyboard.\n"
           "Started without options it runs in the terminal, which must be at least 80 columns\n"
           "by 50 rows.\n"
           "\n"
           "      --ascii    draw the screen in plain ASCII, for a terminal without UTF-8\n"
           "  -h, --help     show this text and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "The options (KS3.OPT), the hi-scores (KS3.HIS) and the level files (*.LVL) are kept "
           "in\n"
           "the directory the game is started in. See kestrion3(6) for the keys and the files.\n";
}

std::string VersionText() {
    return std::string("kestrion3 ") + KS3_VERSION + "\n";
}
