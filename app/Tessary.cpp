#include "ui/CommandLine.h"
#include "ui/FullEdition.h"
#include "ui/Program.h"

int main(int argc, char* argv[]) {
    if (RunsWithoutWindow(argc, argv))
        return RunWithoutWindow(argc, argv);
    return RunProgram(argc, argv, FullEdition(), "tessary", FileToOpen);
}
