#pragma once
// The statuses a run gives its rows, numbered from 1 in the order they are first given: tens of
// thousands of rows share a handful of statuses, so each row keeps a number rather than a text.
// 0 is the number of no status at all; "" given as a status has a number of its own.
#include <QHash>
#include <QString>
#include <QStringList>

namespace hvn::core {

class StatusNumbers {
public:
    [[nodiscard]] quint32 numberOf(const QString& status)
    {
        if (const auto it = m_numbers.constFind(status); it != m_numbers.cend())
            return *it;
        m_texts.append(status);
        const auto number = quint32(m_texts.size());
        m_numbers.insert(status, number);
        return number;
    }
    // The status a number stands for; "" for 0.
    [[nodiscard]] const QString& text(quint32 number) const
    {
        static const QString none;
        return number ? m_texts.at(qsizetype(number) - 1) : none;
    }
    // The highest number given.
    [[nodiscard]] quint32 count() const { return quint32(m_texts.size()); }
    void clear()
    {
        m_texts.clear();
        m_numbers.clear();
    }

private:
    QStringList m_texts;
    QHash<QString, quint32> m_numbers;
};

} // namespace hvn::core
