/*
 * Holds one record in memory: values laid out by a shape, sub-objects and line lists kept by name,
 * custom fields, and the problems met while filling them. Callers edit through set(), which checks
 * the value and marks the member; stored values come in through put(), putStored() and loadJson(),
 * which check less and leave a member's marks alone. The marks later tell whether anything differs
 * from what was stored, so loading and cloning end with markStored(). A record leaves as a
 * QJsonObject or as bytes appended to a buffer, and loadJson() takes the same layout back.
 */
#include "objlib/records/Record.h"
#include "core/Text.h"
#include "objlib/records/JsonText.h"
#include <QJsonDocument>
#include <QJsonArray>
#include <algorithm>
#include <cstring>

namespace hvn::objlib {

namespace {

// The words complete set()'s message, as in: takes a whole number, not "abc". The last return
// covers a value outside the enum.
const char* typeName(MemberType t)
{
    switch (t) {
    case MemberType::Text: return "text";
    case MemberType::Flag: return "flag";
    case MemberType::Integer: return "whole number";
    case MemberType::Number: return "number";
    case MemberType::Money: return "amount";
    case MemberType::Date: return "date";
    }
    return "value";
}

} // namespace

// Values and marks run side by side, one slot for each member index of the shape. The shape is
// kept by pointer and must outlive the set.
MemberSet::MemberSet(const ShapeDef* shape) : m_shape(shape), m_values(std::size_t(shape->size())), m_marks(shape->size())
{
    clearChanged();
}

// Counts members that a caller gave or unset, even where the value stayed the same.
bool MemberSet::anyChanged() const
{
    return std::any_of(m_marks.begin(), m_marks.end(), [](std::uint8_t m) { return (m & Changed) != 0; });
}

bool MemberSet::anySet() const
{
    return std::any_of(m_values.begin(), m_values.end(), [](const Value& v) { return v.isSet(); });
}

// Narrower than anyChanged(): giving a member the value it already holds marks it Changed but not
// Altered.
bool MemberSet::anyAltered() const
{
    return std::any_of(m_marks.begin(), m_marks.end(), [](std::uint8_t m) { return (m & Altered) != 0; });
}

namespace {

// Every amount is stored at cents, half away from zero; other members as given.
std::optional<Value> stored(const Value& v, MemberType type)
{
    // An empty result means the value does not fit the type: set() reports that, putStored()
    // leaves the member unset. An amount of 10.005 becomes 10.01, and -10.005 becomes -10.01.
    std::optional<Value> converted = v.convertedTo(type);
    if (converted && type == MemberType::Money && converted->isSet())
        converted = Value(converted->money().rounded(2));
    return converted;
}

} // namespace

// A refused value leaves the slot and its marks as they were and adds a problem, so a caller may
// go on setting members and read all the problems together later.
bool MemberSet::set(MemberName member, const Value& v)
{
    const int i = m_shape->indexOf(member);
    if (i < 0) {
        m_problems.add(err::UnknownMember,
                       QStringLiteral("%1 has no member %2").arg(m_shape->name(), member.text().toString()));
        return false;
    }
    const MemberDef& d = m_shape->at(i);
    // This check is what keeps callers off members the company file sets itself; put() fills them
    // without it.
    if (d.flags & ReadOnly) {
        m_problems.add(err::ReadOnly,
                       QStringLiteral("%1.%2 is set by the company file and cannot be given").arg(m_shape->name(), d.name));
        return false;
    }
    std::optional<Value> converted;
    // A value already in stored form skips the conversion, leaving converted empty, and is then
    // used by reference without a copy.
    if (!v.storedAs(d.type) && !(converted = stored(v, d.type))) {
        m_problems.add(err::WrongType, QStringLiteral("%1.%2 takes a %3, not \"%4\"")
                                           .arg(m_shape->name(), d.name, QLatin1String(typeName(d.type)), v.display()));
        return false;
    }
    const Value& given = converted ? *converted : v;
    Value& slot = m_values[std::size_t(i)];
    // Compared after conversion, so the same value in another form does not count as altered.
    if (!(slot == given)) {
        slot = given;
        m_marks[std::size_t(i)] |= Altered;
    }
    m_marks[std::size_t(i)] |= Changed;
    return true;
}

void MemberSet::unset(MemberName member)
{
    if (const int i = m_shape->indexOf(member); i >= 0) {
        // Clearing a member that was already empty alters nothing, yet it is still marked Changed
        // below, as the caller did speak of it.
        if (m_values[std::size_t(i)].isSet())
            m_marks[std::size_t(i)] |= Altered;
        m_values[std::size_t(i)] = Value();
        m_marks[std::size_t(i)] |= Changed;
    }
}

// One static object, so a reference to an unset value can be handed out without dangling.
const Value& MemberSet::unsetValue()
{
    static const Value none;
    return none;
}

// For values that do not come from a caller: no read-only check, no marks, and an unknown name is
// passed over without a problem.
void MemberSet::put(MemberName member, const Value& v)
{
    if (const int i = m_shape->indexOf(member); i >= 0)
        putStored(i, v);
}

// The index must be one of the shape's own; it is not checked. A value that cannot be converted
// empties the slot, so the old value does not linger.
void MemberSet::putStored(int i, const Value& v)
{
    const MemberType type = m_shape->at(i).type;
    Value& slot = m_values[std::size_t(i)];
    if (v.storedAs(type))
        slot = v;
    else
        slot = stored(v, type).value_or(Value());
}

// Unset members are left out, so a missing key stands for an unset value.
QJsonObject MemberSet::toJson() const
{
    QJsonObject o;
    for (int i = 0; i < m_shape->size(); ++i)
        if (m_values[std::size_t(i)].isSet())
            o.insert(m_shape->at(i).name, m_values[std::size_t(i)].toJson());
    return o;
}

namespace {

// The separator and the stored key of a member.
void appendKey(json::Sink& out, char separator, const QByteArray& key)
{
    out.put(separator);
    out.put(key.constData(), key.size());
}

} // namespace

// Writes the members in key order and fits the custom fields in as "cf" where that key sorts. skip
// is the index of a member to leave out; -1 leaves out none.
void MemberSet::appendJson(QByteArray& out, int skip, const CustomFieldList* custom) const
{
    static const QString customKey = QStringLiteral("cf");
    bool customDue = custom && custom->Count() > 0;
    // Doubles as the record of whether anything was written: it opens the object before the first
    // key and turns into a comma after it.
    char separator = '{';
    // Until the sink goes, the newest bytes may still be on the stack, so nothing here may append
    // to out directly.
    json::Sink sink(out);
    const auto appendCustom = [&] {
        sink.put(separator);
        separator = ',';
        sink.put("\"cf\":", 5);
        const QByteArray fields = QJsonDocument(custom->toJson()).toJson(QJsonDocument::Compact);
        sink.put(fields.constData(), fields.size());
        customDue = false;
    };
    for (const int i : m_shape->keyOrder()) {
        const Value& v = m_values[std::size_t(i)];
        if (i == skip || !v.isSet())
            continue;
        // Capitals sort before small letters, so a line with ItemName and Quantity passes this
        // test for neither and gets "cf" after the loop.
        if (customDue && json::keyLess(customKey, m_shape->at(i).name))
            appendCustom();
        appendKey(sink, separator, m_shape->storedKey(i));
        separator = ',';
        json::appendValue(sink, v);
    }
    if (customDue)
        appendCustom();
    // No key was written, so the opening brace is still owed and the result is {}.
    if (separator == '{')
        sink.put('{');
    sink.put('}');
}

// Keys the shape lacks are passed over, and members missing from the object keep the value they
// had.
void MemberSet::loadJson(const QJsonObject& o)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const int i = m_shape->indexOf(it.key());
        if (i >= 0)
            m_values[std::size_t(i)] = Value::fromJson(it.value(), m_shape->at(i).type);
    }
}

QString MemberSet::describe() const
{
    QStringList parts;
    for (int i = 0; i < m_shape->size(); ++i) {
        const Value& v = m_values[std::size_t(i)];
        if (!v.isSet())
            continue;
        const MemberDef& d = m_shape->at(i);
        // Secret members go into the text masked, so a description does not show them in full.
        const QString shown = (d.flags & Secret) ? core::maskSecret(v.display()) : v.display();
        parts << d.name + QLatin1Char('=') + shown;
    }
    return parts.join(QStringLiteral("; "));
}

// Looking up a missing name adds it with an empty value, which toJson() then writes; use find() to
// look without adding. Names must match exactly.
CustomField& CustomFieldList::Item(const QString& name)
{
    for (auto& f : m_fields)
        if (f.Name == name)
            return f;
    m_fields.push_back({name, QString()});
    return m_fields.back();
}

const CustomField* CustomFieldList::find(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f.Name == name)
            return &f;
    return nullptr;
}

QJsonObject CustomFieldList::toJson() const
{
    QJsonObject o;
    for (const auto& f : m_fields)
        o.insert(f.Name, f.Value);
    return o;
}

// Merges into the fields already held: a name met again takes the new value. A value that is not a
// string loads as empty text.
void CustomFieldList::loadJson(const QJsonObject& o)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        Item(it.key()).Value = it.value().toString();
}

// Goes from the line to its list, the list's record and the record's owner; a gap anywhere on that
// way, or a line without an item, gives no info.
std::optional<LineItemInfo> Line::ItemInfo() const
{
    const QString item = text(u"ItemName");
    const Record* rec = m_list ? m_list->record() : nullptr;
    if (item.isEmpty() || !rec || !rec->owner)
        return std::nullopt;
    return rec->owner->itemInfo(item);
}

// Adding and removing set the flag, while edits are found on the lines themselves. Giving a line
// the value it already had counts as well, since this asks for Changed, not Altered.
bool LineList::touched() const
{
    if (m_touched)
        return true;
    for (const auto& l : m_lines)
        if (l->anyChanged())
            return true;
    return false;
}

// The other list must not be this one, as the lines held here are dropped first.
void LineList::assignFrom(const LineList& other)
{
    m_lines.clear();
    for (int i = 1; i <= other.Count(); ++i) {
        // The values as they are, but none of them set by a caller here: a copy, not an edit.
        const Line& from = *other.Item(i);
        auto line = std::make_unique<Line>(m_shape, this);
        // Copies the member part alone, so the new line keeps its pointer to this list and not to
        // the one it was copied from. Marks and problems come along with it and are cleared next;
        // custom fields lie outside that part and are copied separately.
        static_cast<MemberSet&>(*line) = from;
        line->clearChanged();
        line->clearProblems();
        line->CustomFields() = from.CustomFields();
        m_lines.push_back(std::move(line));
    }
}

void LineList::clearTouched()
{
    m_touched = false;
    for (auto& l : m_lines)
        l->clearChanged();
}

Line& LineList::Add()
{
    m_touched = true;
    // Room for a few lines at the first: most transactions have no more, and growing through
    // one and two costs an allocation each.
    if (m_lines.capacity() == 0)
        m_lines.reserve(4);
    // Lines are held by pointer, so the reference returned stays good while the list grows, until
    // that line is removed.
    m_lines.push_back(std::make_unique<Line>(m_shape, this));
    return *m_lines.back();
}

// With a zero discount both discount members stay unset, even if an account was given.
Line& LineList::AddAppliedTo(const QString& txnId, core::Money amount, core::Money discount, const QString& discountAccount)
{
    Line& l = Add();
    l.set(u"TxnID", txnId);
    l.set(u"PaymentAmount", amount);
    if (discount != core::Money()) {
        l.set(u"DiscountAmount", discount);
        l.set(u"DiscountAccountName", discountAccount);
    }
    return l;
}

// The side is kept in IsDebit, apart from the amount. Empty names and memo are not set at all, so
// they stay unset instead of being stored as empty text.
Line& LineList::AddJournalLine(const QString& account, core::Money amount, bool isDebit, const QString& entity,
                               const QString& className, const QString& memo)
{
    Line& l = Add();
    if (!account.isEmpty())
        l.set(u"AccountName", account);
    l.set(u"Amount", amount);
    l.set(u"IsDebit", isDebit);
    if (!entity.isEmpty())
        l.set(u"EntityName", entity);
    if (!className.isEmpty())
        l.set(u"ClassName", className);
    if (!memo.isEmpty())
        l.set(u"Memo", memo);
    return l;
}

Line& LineList::AddAdjustmentLine(const QString& itemName)
{
    Line& l = Add();
    l.set(u"ItemName", itemName);
    return l;
}

Line& LineList::AddComponent(double quantity, const QString& itemName)
{
    Line& l = Add();
    l.set(u"Quantity", quantity);
    l.set(u"ItemName", itemName);
    return l;
}

Line& LineList::AddPriceLevelItem(const QString& itemName, double customPrice, double adjustment, int base)
{
    Line& l = Add();
    l.set(u"ItemName", itemName);
    l.set(u"CustomPrice", customPrice);
    // The base means something only beside an adjustment, so a zero adjustment leaves both unset.
    if (adjustment != 0) {
        l.set(u"Adjustment", adjustment);
        l.set(u"AdjustRelativeTo", base);
    }
    return l;
}

// Counts from 1: Item(1) is the first line, while 0 or anything past Count() gives null.
Line* LineList::Item(int index)
{
    if (index < 1 || index > Count())
        return nullptr;
    return m_lines[std::size_t(index - 1)].get();
}

const Line* LineList::Item(int index) const
{
    return const_cast<LineList*>(this)->Item(index);
}

// Lines after the removed one move down: taking out 2 of 3 makes the old third line Item(2). The
// removed line is destroyed, and the flag is needed because the lines left bear no mark of it.
bool LineList::Remove(int index)
{
    if (index < 1 || index > Count())
        return false;
    m_touched = true;
    m_lines.erase(m_lines.begin() + (index - 1));
    return true;
}

Record::Record(const ListKindDef* kind) : MemberSet(&kind->shape), m_list(kind)
{
    makeParts(kind->subs, kind->lines);
    // Put, not set, so a new record does not look as if the caller had given this member.
    put(u"IsActive", true);
}

Record::Record(const TxnKindDef* kind) : MemberSet(&kind->shape), m_txn(kind)
{
    makeParts(kind->subs, kind->lines);
}

void Record::makeParts(const std::vector<SubDef>& subs, const std::vector<LineListDef>& lines)
{
    for (const auto& s : subs)
        m_subs.emplace(s.member, MemberSet(s.shape));
    // The list moves into the map while it is still empty, since each line keeps a pointer to its
    // list. It is also given this record's address, so a record is copied through clone().
    for (const auto& l : lines)
        m_lines.emplace(l.member, LineList(l.shape)).first->second.setRecord(this);
}

const QString& Record::kind() const
{
    return m_txn ? m_txn->kind : m_list->kind;
}

const QString& Record::display() const
{
    return m_txn ? m_txn->display : m_list->display;
}

// For a display name Bill with reference 12 and ID 7 this gives: Bill "12" (7); without a
// reference, Bill 7. One arg() call takes all the texts, so a "%1" inside a reference is left as
// it is.
QString Record::storedName() const
{
    const QString ref = m_txn ? text(m_txn->refMember) : QString();
    return ref.isEmpty() ? QStringLiteral("%1 %2").arg(display(), TxnID())
                         : QStringLiteral("%1 \"%2\" (%3)").arg(display(), ref, TxnID());
}

// An unknown name is noted as a problem and answered with a spare set, so a chained call still has
// something to write to. The spare is not among the subs, so what it holds is not saved.
MemberSet& Record::sub(QStringView name)
{
    // A kind has a few subs and line lists: compared in turn, without making a key.
    for (auto& [member, set] : m_subs)
        if (member == name)
            return set;
    m_structure.add(err::UnknownMember, QStringLiteral("%1 has no member %2").arg(display(), name.toString()));
    if (!m_scratchSub)
        m_scratchSub = std::make_unique<MemberSet>(&addressShape());
    return *m_scratchSub;
}

LineList& Record::lines(QStringView name)
{
    for (auto& [member, list] : m_lines)
        if (member == name)
            return list;
    m_structure.add(err::UnknownMember, QStringLiteral("%1 has no member %2").arg(display(), name.toString()));
    if (!m_scratchLines)
        m_scratchLines = std::make_unique<LineList>(&itemLineShape());
    return *m_scratchLines;
}

// Makes the present state the one later edits are measured against. Problems already noted remain.
void Record::markStored()
{
    clearChanged();
    for (auto& [name, s] : m_subs)
        s.clearChanged();
    for (auto& [name, list] : m_lines)
        list.clearTouched();
}

// Errs towards "changed": a record without a row, or with any custom field, counts as changed,
// because custom fields carry no marks to compare.
bool Record::unchangedSinceStored() const
{
    if (rowId == 0 || anyAltered() || !m_custom.fields().empty())
        return false;
    for (const auto& [name, s] : m_subs)
        if (s.anyAltered())
            return false;
    for (const auto& [name, list] : m_lines)
        if (list.touched())
            return false;
    return true;
}

std::shared_ptr<Record> Record::clone() const
{
    auto r = m_list ? std::make_shared<Record>(m_list) : std::make_shared<Record>(m_txn);
    // Copies the members only. The parts were made for the new record by its constructor and are
    // filled by name below; both records share one kind, so at() finds each name.
    static_cast<MemberSet&>(*r) = static_cast<const MemberSet&>(*this);
    for (const auto& [name, s] : m_subs)
        r->m_subs.at(name) = s;
    for (const auto& [name, l] : m_lines)
        r->m_lines.at(name).assignFrom(l);
    r->m_custom = m_custom;
    r->rowId = rowId;
    r->owner = owner;
    r->withoutLines = withoutLines;
    // The copied members and subs brought the source's marks with them; the clone starts without
    // any.
    r->markStored();
    return r;
}

// Unlike lines(), a name the kind lacks gives null and notes no problem.
const LineList* Record::findLines(const QString& name) const
{
    const auto it = m_lines.find(name);
    return it == m_lines.end() ? nullptr : &it->second;
}

bool Record::SaveCustomFields()
{
    // Without an owner there is nothing to save into, so the call fails here and replaces the
    // earlier errors.
    if (!owner) {
        m_errors.Clear();
        m_errors.add(err::NotFound, QStringLiteral("The %1 has not been saved").arg(display()));
        return false;
    }
    return owner->SaveCustomFields(*this);
}

// Gathers unknown sub and list names first, then the problems of the record's own members, its
// subs and each line.
ErrorList Record::allProblems() const
{
    ErrorList out;
    out.append(m_structure);
    out.append(problems());
    for (const auto& [name, s] : m_subs)
        out.append(s.problems());
    for (const auto& [name, list] : m_lines)
        for (int i = 1; i <= list.Count(); ++i)
            out.append(list.Item(i)->problems());
    return out;
}

// "m" is written even when empty; subs, custom fields and lists appear only if they hold
// something. Without lines, just "l" is missing.
QJsonObject Record::toJson(bool withLines) const
{
    QJsonObject o;
    o.insert(QStringLiteral("m"), MemberSet::toJson());
    QJsonObject subs;
    for (const auto& [name, s] : m_subs) {
        QJsonObject so = s.toJson();
        if (!so.isEmpty())
            subs.insert(name, so);
    }
    if (!subs.isEmpty())
        o.insert(QStringLiteral("s"), subs);
    if (m_custom.Count() > 0)
        o.insert(QStringLiteral("cf"), m_custom.toJson());
    if (withLines) {
        QJsonObject lists;
        for (const auto& [name, list] : m_lines) {
            QJsonArray arr;
            for (int i = 1; i <= list.Count(); ++i) {
                QJsonObject lo = list.Item(i)->toJson();
                if (list.Item(i)->CustomFields().Count() > 0)
                    lo.insert(QStringLiteral("cf"), list.Item(i)->CustomFields().toJson());
                // A line with nothing set still goes in, as {}, so the number and order of lines
                // survive.
                arr.append(lo);
            }
            if (!arr.isEmpty())
                lists.insert(name, arr);
        }
        if (!lists.isEmpty())
            o.insert(QStringLiteral("l"), lists);
    }
    return o;
}

void Record::appendJson(QByteArray& out, bool withLines, int skip) const
{
    // Keys in stored order: "cf", "l", "m", "s".
    out += '{';
    // This part and the lists each end in a comma, which is right because "m" always follows them.
    if (m_custom.Count() > 0) {
        out += "\"cf\":";
        out += QJsonDocument(m_custom.toJson()).toJson(QJsonDocument::Compact);
        out += ',';
    }
    if (withLines) {
        bool any = false;
        for (const auto& [name, list] : m_lines) {
            if (list.Count() == 0)
                continue;
            out += any ? "," : "\"l\":{";
            any = true;
            json::appendString(out, name);
            out += ":[";
            for (int i = 1; i <= list.Count(); ++i) {
                if (i > 1)
                    out += ',';
                // skip belongs to the record's own shape, so lines are written whole.
                list.Item(i)->appendJson(out, -1, &list.Item(i)->CustomFields());
            }
            out += ']';
        }
        if (any)
            out += "},";
    }
    out += "\"m\":";
    MemberSet::appendJson(out, skip);
    bool any = false;
    for (const auto& [name, sub] : m_subs) {
        if (!sub.anySet())
            continue;
        out += any ? "," : ",\"s\":{";
        any = true;
        json::appendString(out, name);
        out += ':';
        sub.appendJson(out);
    }
    if (any)
        out += '}';
    out += '}';
}

// Meant for a newly made record: lines are added to those present, so loading twice would double
// them. A missing part reads as an empty object and loads nothing, and names the kind lacks are
// dropped.
void Record::loadJson(const QJsonObject& o)
{
    MemberSet::loadJson(o.value(QStringLiteral("m")).toObject());
    const QJsonObject subs = o.value(QStringLiteral("s")).toObject();
    for (auto it = subs.begin(); it != subs.end(); ++it)
        if (auto s = m_subs.find(it.key()); s != m_subs.end())
            s->second.loadJson(it.value().toObject());
    m_custom.loadJson(o.value(QStringLiteral("cf")).toObject());
    const QJsonObject lists = o.value(QStringLiteral("l")).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        auto l = m_lines.find(it.key());
        if (l == m_lines.end())
            continue;
        for (const auto& v : it.value().toArray()) {
            Line& line = l->second.Add();
            line.loadJson(v.toObject());
            line.CustomFields().loadJson(v.toObject().value(QStringLiteral("cf")).toObject());
        }
    }
    // Add() flagged each list as touched while loading, which would make a record just read look
    // edited.
    markStored();
}

QString Record::describe() const
{
    QStringList parts{display() + QLatin1Char(' ') + MemberSet::describe()};
    for (const auto& [name, s] : m_subs)
        if (const QString d = s.describe(); !d.isEmpty())
            parts << name + QStringLiteral(": ") + d;
    // Lines are numbered from 1, as Item() counts them. The line's own text goes in last, so a
    // "%1" within it is not replaced.
    for (const auto& [name, list] : m_lines)
        for (int i = 1; i <= list.Count(); ++i)
            parts << QStringLiteral("%1 %2: %3").arg(name).arg(i).arg(list.Item(i)->describe());
    return parts.join(QStringLiteral(" | "));
}

} // namespace hvn::objlib
