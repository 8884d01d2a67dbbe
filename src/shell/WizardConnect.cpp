// The Connect half of the source page's Browse/Connect button.
#include "shell/Wizard.h"
#include "settings/Restore.h"
#include "sources/databases/OdbcSource.h"

namespace hvn::shell {

bool Wizard::cmdFileOpen_Connect(const sources::ConnectChoice& choice)
{
    busy(true);
    const sources::ConnectOutcome out = sources::connectAndList(choice, sourceContext());
    busy(false);
    // A failed connection leaves the options as they were.
    if (!out.connected)
        return false;
    // The file name field now carries the connect string.
    m_options.txtFileName = out.connectString;
    m_options.cboXLSheet.entries = out.tables.names();
    // With no tables the index is -1, otherwise the first table is selected.
    m_options.cboXLSheet.index = m_options.cboXLSheet.entries.isEmpty() ? -1 : 0;
    settings::enableSourceLists(m_options);
    changed();
    return true;
}

} // namespace hvn::shell
