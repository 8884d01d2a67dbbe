#pragma once
// Hooks for tests of what a killed run leaves; never called by the program.

namespace hvn::objlib::testhooks {

// The process is killed (SIGKILL) at the commit that follows `commitsToPass` successful ones,
// its transaction's writes done and not committed.
void killAtCommit(int commitsToPass);

} // namespace hvn::objlib::testhooks
