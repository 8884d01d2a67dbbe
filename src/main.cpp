#include "app/HeapPages.h"
#include "shell/UiMain.h"

int main(int argc, char** argv)
{
    (void)hvn::app::adviseHugeHeap();
    return hvn::shell::runProgram(argc, argv);
}
