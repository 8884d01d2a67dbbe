/*
 * Looks up a delimiter's character in the combo's table, giving a null QChar for a value not
 * listed, and fills the loaders' context from the program.
 */
#include "sources/common/SourceOptions.h"

#include "app/Program.h"

namespace hvn::sources {

QChar separatorChar(FieldDelimiter d)
{
    for (const auto& item : kDelimiterItems)
        if (item.value == d)
            return item.separator;
    return {};
}

SourceContext SourceContext::of(const app::Program& p, std::function<void(const QString&)> status)
{
    return SourceContext{p.ask(), p.msgBoxTitle(), std::move(status), p.programFolder, p.appDataFolder};
}

} // namespace hvn::sources
