/*
 * Parses field captions and keeps an ordered list of fields. The free functions strip marks from a
 * caption for display or lookup, while Field::fromCaption splits off one required mark and leaves
 * the rest of the name intact. FieldList holds the parsed fields and compares names exactly.
 */
#include "mapping/FieldList.h"

#include "core/Text.h"

#include <algorithm>

namespace hvn::mapping {

namespace {
const QString kMark = QStringLiteral(" *");
}

bool isRequiredCaption(const QString& caption)
{
    return caption.endsWith(QLatin1Char('*'));
}

QString fieldNameOf(const QString& caption)
{
    QString s = caption;
    s.remove(QLatin1Char('*'));
    return core::trim(s);
}

QString mappingText(const QString& caption)
{
    QString s = caption;
    s.remove(QLatin1Char('^'));
    return fieldNameOf(s);
}

QString headerKeyOf(const QString& caption)
{
    const qsizetype hat = caption.indexOf(QLatin1Char('^'));
    // Without a "^" the whole caption is used; "Price^ *" gives "Price".
    return fieldNameOf(hat < 0 ? caption : caption.left(hat));
}

QString applyNoReq(const QString& caption, bool noReq)
{
    if (!noReq)
        return caption;
    QString s = caption;
    return s.remove(QLatin1Char('*'));
}

Field Field::fromCaption(const QString& caption)
{
    // Just one trailing " *" is split off: "Qty *" gives {"Qty", true}, while "Qty*" stays a whole
    // name and is not required.
    if (caption.endsWith(kMark))
        return {caption.chopped(kMark.size()), true};
    return {caption, false};
}

QString Field::caption() const
{
    return required ? name + kMark : name;
}

bool FieldList::append(const Field& f)
{
    if (contains(f.name))
        return false;
    m_fields.push_back(f);
    return true;
}

void FieldList::remove(const QString& caption)
{
    // Equality covers the required flag too: "Customer" leaves a required Customer in place,
    // "Customer *" removes it.
    const Field gone = Field::fromCaption(caption);
    std::erase_if(m_fields, [&](const Field& f) { return f == gone; });
}

void FieldList::renameAll(const QString& from, const QString& to)
{
    for (Field& f : m_fields)
        f.name.replace(from, to);
}

int FieldList::indexOf(const QString& name) const
{
    const auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return f.name == name; });
    return it == m_fields.end() ? -1 : int(it - m_fields.begin());
}

QStringList FieldList::captions() const
{
    QStringList out;
    out.reserve(size());
    for (const Field& f : m_fields)
        out.append(f.caption());
    return out;
}

QStringList FieldList::names() const
{
    QStringList out;
    out.reserve(size());
    for (const Field& f : m_fields)
        out.append(f.name);
    return out;
}

} // namespace hvn::mapping
