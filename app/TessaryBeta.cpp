/*
 * Differs from the full program only in the arguments given to RunProgram.
 */
#include "ui/CommandLine.h"
#include "ui/Edition.h"
#include "ui/Program.h"

int main(int argc, char* argv[]) {
    return RunProgram(argc, argv, BetaEdition(), "tessary_beta", BetaCommandLine());
}
