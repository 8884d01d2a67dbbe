/*
 * Walks a name from its top level down, looks up each longer path and calls the caller's add for
 * those missing.
 */
#include "lists/Levels.h"

namespace hvn::lists {

bool createLevels(objlib::ListManager& m, const QString& fullName, int findLine, const AddLevel& add, Failure* failure)
{
    if (!fullName.contains(QLatin1Char(':')))
        return add(fullName, {}, true, failure);
    const QStringList levels = fullName.split(QLatin1Char(':'));
    QString parent;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const QString& level = levels[i];
        // "A:B:C" is looked up as "A", "A:B" and "A:B:C".
        const QString path = parent.isEmpty() ? level : parent + QLatin1Char(':') + level;
        m.Clear();
        if (!m.Find(path)) {
            if (m.lastError().isSet()) {
                *failure = failureAt(findLine, m);
                return false;
            }
            // A failure stops the walk; levels saved before it stay on file.
            if (!add(level, parent, i == levels.size() - 1, failure))
                return false;
        }
        parent = path;
    }
    return true;
}

} // namespace hvn::lists
