/*
 * Hands the full edition to RunProgram, whose result becomes the exit status.
 */
#include "ui/FullCommandLine.h"
#include "ui/FullEdition.h"
#include "ui/Program.h"

int main(int argc, char* argv[]) {
    return RunProgram(argc, argv, FullEdition(), "tessary", FullCommandLine());
}
