/*
 * Makes two heap calls before running the program, ignoring their results.
 */
#include "app/HeapPages.h"
#include "ui/main/UiMain.h"

int main(int argc, char** argv)
{
    (void)hvn::app::adviseHugeHeap();
    (void)hvn::app::keepHeapForReuse();
    return hvn::shell::runProgram(argc, argv);
}
