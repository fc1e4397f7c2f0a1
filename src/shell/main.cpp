// Kestrion 3: the program entry. It takes no arguments and reads no environment.
#include "shell/program.h"

int main() {
    return RunProgram();
}
