/*
 * Splits the command line into entries of key and value and answers questions about them. parse
 * walks the arguments once, in order, and the lookups by whole key share last(), which searches
 * from the end. The table of known switches stands apart: parse does not consult it, so an unknown
 * switch becomes an entry too.
 */
#include "app/Switches.h"
#include "core/Numbers.h"
#include "core/Text.h"

namespace hvn::app {

const std::vector<KnownSwitch>& knownSwitches()
{
    using T = SwitchTest;
    static const std::vector<KnownSwitch> table = {
        {"AUTORUN", T::Flag},
        {"HIDE", T::Flag},
        {"SERVER", T::Flag},
        {"LOG_ERROR", T::Flag},
        {"USE_MC", T::Flag},
        {"EXPENSES_CUSTOMER_NO_ADD", T::Flag},
        {"RECPAY2_USEJOB", T::Flag},
        {"SMALL_QUERY", T::FlagExact},
        {"POBILL", T::NumberOne},
        {"INVOICESO", T::NumberOne},
        {"INVOICECREDITMEMO", T::Flag},
        {"EMPLCHECK", T::NumberOne},
        {"USE_AMOUNT", T::Flag},
        {"JE_DEBITCREDIT", T::Flag},
        {"BILLCOLROW", T::FlagOrCount},
        {"CHECKCOLROW", T::FlagOrCount},
        {"CREDITCARDCOLROW", T::FlagOrCount},
        {"CUST_COMPANY", T::Flag},
        {"ITEMACCT", T::Flag},
        {"TIME_RATE", T::Flag},
        {"CUSTOMFIELDS", T::Flag},
        {"ITEMXREF", T::Value},
        {"EMPLXREF", T::Flag},
        {"ACCTXREF", T::Flag},
        {"LOG_FILE", T::Value},
        {"JE_NAME", T::Flag},
        {"NON_US_ARACCOUNT", T::Flag},
        {"RECPAY_AUTOAPPLY", T::Flag},
        {"ADDR_LINE5", T::Flag},
        {"QB_COMPANY_PATH", T::Value},
        {"JE_OFFSET_ACCOUNT", T::Value},
        {"RECPAY3", T::Flag},
        {"CUSTOMER_FILL_PARENT", T::Flag},
        {"SAVE_EXCEL2003_FILE", T::Flag},
        {"TEXT_FILE", T::Value},
        {"DELIMITER", T::Value},
        {"RECORD_TERM", T::Value},
        {"XL_SHEET", T::Value},
        {"TXN_TYPE", T::Value},
        {"NOREQ", T::Flag},
        {"RECPAY2", T::Flag},
        {"BROWSE_PATH", T::Value},
        {"FILE_SOURCE", T::Value},
        {"MAP_FILE", T::Value},
        {"ALIAS_FILE", T::Value},
    };
    return table;
}

// Letter case is ignored here even for a FlagExact switch: "/small_query" is known, yet hasExact
// with "SMALL_QUERY" does not find it.
bool isKnownSwitch(const QString& key)
{
    for (const auto& k : knownSwitches())
        if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Switches Switches::parse(const QStringList& args)
{
    Switches s;
    s.m_commandLine = args.join(QLatin1Char(' '));
    s.m_arguments = args;
    for (const QString& arg : args) {
        // A lone "/" starts no switch; it falls through and can continue the value before it.
        if (arg.startsWith(QLatin1Char('/')) && arg.size() > 1) {
            Entry e;
            const QString body = arg.mid(1);
            // Only the first "=" divides, so "/TEXT_FILE=DSN=Books" gives the key "TEXT_FILE" and
            // the value "DSN=Books". Without any "=" the whole body is the key: "/AUTORUN/HIDE"
            // becomes the single key "AUTORUN/HIDE".
            const qsizetype eq = body.indexOf(QLatin1Char('='));
            e.key = core::trim(eq < 0 ? body : body.left(eq));
            e.hasEquals = eq >= 0;
            e.value = eq < 0 ? QString() : core::trim(body.mid(eq + 1));
            s.m_entries.push_back(e);
        } else if (!s.m_entries.empty() && s.m_entries.back().hasEquals) {
            // Only a switch typed with "=" takes further words; a word after a bare flag, or
            // before the first switch, is dropped. "/MAP_FILE=" followed by "a.dat" gives "a.dat",
            // with no blank in front.
            Entry& e = s.m_entries.back();
            e.value = core::trim(e.value.isEmpty() ? arg : e.value + QLatin1Char(' ') + arg);
        }
    }
    return s;
}

const Switches::Entry* Switches::last(const QString& key, Qt::CaseSensitivity cs) const
{
    // Searching backwards makes the later switch win: "/DELIMITER=Comma /DELIMITER=Tab" reads as
    // Tab. The pointer returned leads into m_entries and holds only while that list is unchanged.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->key.compare(key, cs) == 0)
            return &*it;
    return nullptr;
}

bool Switches::has(const QString& key) const
{
    return last(key, Qt::CaseInsensitive) != nullptr;
}
bool Switches::hasExact(const QString& key) const
{
    return last(key, Qt::CaseSensitive) != nullptr;
}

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
    // Tells "/LOG_FILE=" from a bare "/LOG_FILE", for which value() gives an empty text both
    // times.
    return e && e->hasEquals;
}

bool Switches::isOne(const QString& key) const
{
    const auto v = value(key);
    if (!v)
        return false;
    const auto n = core::parseNumber(*v, core::Regional::plain());
    // Text that is no number fails the first test, and 1 is held exactly in floating point, so a
    // plain comparison is enough.
    return n && *n == 1.0;
}

} // namespace hvn::app
