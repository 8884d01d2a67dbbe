/*
 * Makes two heap calls, ignoring their answers, before the hand-over.
 */
#include "app/HeapPages.h"
#include "main/HiddenMain.h"

int main(int argc, char** argv)
{
    (void)hvn::app::adviseHugeHeap();
    (void)hvn::app::keepHeapForReuse();
    return hvn::shell::runWithoutWindows(argc, argv);
}
