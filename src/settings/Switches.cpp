/*
 * Splits the command-line arguments into an ordered list of slash entries and answers queries on
 * it. parse fills the list in one pass; most queries go through last, so the latest occurrence of
 * a repeated switch decides, while hasPrefix scans the list itself. Case matters only in the Exact
 * variants.
 */
#include "settings/Switches.h"
#include "core/Numbers.h"
#include "core/Text.h"

namespace hvn::settings {

Switches Switches::parse(const QStringList& args)
{
    Switches s;
    s.m_commandLine = args.join(QLatin1Char(' '));
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1Char('/')) && arg.size() > 1) {
            Entry e;
            const QString body = arg.mid(1);
            // Only the first "=" splits, so "/q=a=b" has the key "q" and the value "a=b".
            const qsizetype eq = body.indexOf(QLatin1Char('='));
            e.key = core::trim(eq < 0 ? body : body.left(eq));
            e.hasEquals = eq >= 0;
            e.value = eq < 0 ? QString() : core::trim(body.mid(eq + 1));
            s.m_entries.push_back(e);
        } else if (!s.m_entries.empty() && s.m_entries.back().hasEquals) {
            // A word without a slash continues the value of the switch before it: "/file=My"
            // "Data.csv" gives "My Data.csv". After a switch without "=", or before the first
            // switch, the word stays only in m_commandLine.
            Entry& e = s.m_entries.back();
            e.value = core::trim(e.value.isEmpty() ? arg : e.value + QLatin1Char(' ') + arg);
        }
    }
    return s;
}

const Switches::Entry* Switches::last(const QString& key, Qt::CaseSensitivity cs) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->key.compare(key, cs) == 0)
            return &*it;
    return nullptr;
}

bool Switches::has(const QString& key) const { return last(key, Qt::CaseInsensitive) != nullptr; }
bool Switches::hasExact(const QString& key) const { return last(key, Qt::CaseSensitive) != nullptr; }

bool Switches::hasPrefix(const QString& keyStart) const
{
    for (const auto& e : m_entries)
        if (e.key.startsWith(keyStart, Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<QString> Switches::value(const QString& key) const
{
    const Entry* e = last(key, Qt::CaseInsensitive);
    // A switch given without "=" yields an empty text, not nullopt; hasValue tells "/x" from
    // "/x=".
    return e ? std::optional<QString>(e->value) : std::nullopt;
}

std::optional<QString> Switches::valueExact(const QString& key) const
{
    const Entry* e = last(key, Qt::CaseSensitive);
    return e ? std::optional<QString>(e->value) : std::nullopt;
}

bool Switches::hasValue(const QString& key) const
{
    const Entry* e = last(key, Qt::CaseInsensitive);
    return e && e->hasEquals;
}

bool Switches::isOne(const QString& key) const
{
    const auto v = value(key);
    if (!v)
        return false;
    const auto n = core::parseNumber(*v);
    return n && *n == 1.0;
}

} // namespace hvn::settings
