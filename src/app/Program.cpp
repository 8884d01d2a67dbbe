/*
 * Keeps the pointer to the process's program record and builds such records. Until setProgram
 * installs one, program() hands out a default record, and ask() uses a batch prompter when the
 * record has none.
 */
#include "app/Program.h"
#include "app/Folders.h"

namespace hvn::app {
namespace {
Program* g_program = nullptr;
core::BatchPrompter g_fallbackPrompter;
} // namespace

Program& program()
{
    static Program fallback;
    return g_program ? *g_program : fallback;
}

void setProgram(Program* p)
{
    // Only the pointer is kept, so the record must outlive its use.
    g_program = p;
}

core::Prompter& Program::ask() const
{
    if (prompter)
        return *prompter;
    g_fallbackPrompter.setApplicationTitle(msgBoxTitle());
    return g_fallbackPrompter;
}

Program makeProgram(const QString& exeName, const QStringList& args, const QString& programFolder)
{
    Program p;
    p.executableName = exeName;
    p.switches = app::Switches::parse(args);
    // The order matters: the edition reads the switches, and the folders need the edition's title.
    p.edition = chooseEdition(exeName, p.switches);
    p.programFolder = programFolder;
    computeFolders(p);
    CheckUserFolders(p);
    return p;
}

} // namespace hvn::app
