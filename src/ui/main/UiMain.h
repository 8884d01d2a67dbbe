#pragma once

namespace hvn::shell {

// Main: chooses the edition, makes the folders and takes the interactive or the hidden road.
int runProgram(int argc, char** argv);

} // namespace hvn::shell
