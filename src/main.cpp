#include "shell/UiMain.h"

int main(int argc, char** argv) { return hvn::shell::runProgram(argc, argv); }
