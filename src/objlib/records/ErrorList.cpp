/*
 * Gathers errors in the order they come; each starts with no line, and placeOnLine later marks
 * those added since a count the caller noted.
 */
#include "objlib/records/ErrorList.h"

#include <algorithm>
#include <iterator>

namespace hvn::objlib {

void ErrorList::add(int number, const QString& message)
{
    m_items.push_back({number, QString::number(number), message, {}, 0});
}

void ErrorList::placeOnLine(int from, const QString& lineList, int line)
{
    // A `from` past the end is cut to the size and marks nothing.
    for (auto e = m_items.begin() + std::min<std::ptrdiff_t>(from, std::ssize(m_items)); e != m_items.end(); ++e) {
        e->LineList = lineList;
        e->Line = line;
    }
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
