/*
 * Hands runProgram() a factory, so that it decides when the TForm1 is built.
 */
#include "Unit1.h"
#include "shell/startup.h"

int main(int argc, char** argv)
{
    return dirpad::shell::runProgram(argc, argv, [] { return std::make_unique<TForm1>(); });
}
