#include "objlib/records/ErrorList.h"

namespace hvn::objlib {

void ErrorList::add(int number, const QString& message)
{
    m_items.push_back({number, QString::number(number), message});
}

void ErrorList::append(const ErrorList& other)
{
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

QStringList ErrorList::messages() const
{
    QStringList out;
    for (const auto& e : m_items)
        out << e.Message;
    return out;
}

} // namespace hvn::objlib
