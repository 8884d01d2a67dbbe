/*
 * Ties the session, company, managers and data file together in one object. Opening or closing a
 * file first clears the managers, so nothing they hold carries over to another file. The first
 * serious file failure is kept in m_stop until the next openFile().
 */
#include "objlib/AppObject.h"
#include "objlib/AccountRules.h"
#include "core/TextFile.h"
#include <QDateTime>

namespace hvn::objlib {

namespace {

const char16_t* const ItemKinds[] = {u"Service",   u"Inventory",       u"Non Inventory",      u"Other Charge",
                                     u"Subtotal",  u"Group",           u"Discount",           u"Payment",
                                     u"Sales Tax", u"Sales Tax Group", u"Inventory Assembly", u"Fixed Asset"};

template <std::size_t N>
QString pick(const char16_t* const (&table)[N], qint64 value)
{
    if (value >= 1 && value <= qint64(N))
        return QString::fromUtf16(table[value - 1]);
    return QString::number(value);
}

} // namespace

// The base receives the address of m_managers before that member is constructed, so it may store
// the pointer but not use it yet.
AppObject::AppObject()
    : ManagerAccess(&m_managers),
      m_managers(*this),
      m_session(*this),
      m_company(*this, &m_managers, m_customFieldDefs),
      m_customFieldDefs(*this)
{
}

AppObject::~AppObject() = default;

// Value 2 of enumeration 6 gives "Inventory"; 13 is past that table and comes back as "13".
QString AppObject::EnumToText(qint64 value, int enumeration) const
{
    if (enumeration == 6)
        return pick(ItemKinds, value);
    if (enumeration == 7)
        return AccountRules::typeText(value);
    return QString::number(value);
}

bool AppObject::openFile(const QString& path, CallError* error)
{
    m_managers.clearAll();
    m_stop = {};
    return m_file.open(path, error);
}

void AppObject::closeFile()
{
    m_managers.clearAll();
    m_file.close();
}

void AppObject::noteFailure(const CallError& e)
{
    // Later failures do not replace the first, and other error numbers are ignored.
    if (!m_stop.isSet() && (e.number == err::FileInUse || e.number == err::DiskFull || e.number == err::ReadOnlyFile))
        m_stop = e;
}

void AppObject::log(const QString& request, const QString& answer)
{
    // An empty log path turns logging off.
    const QString& path = m_session.LogFile();
    if (path.isEmpty())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QString text = stamp + QStringLiteral(" Request: ") + request + QStringLiteral("\r\n") + stamp
                       + QStringLiteral(" Answer: ") + answer + QStringLiteral("\r\n");
    (void)core::appendTextFile(path, text);
}

} // namespace hvn::objlib
