#pragma once
// Generic records: a kind's members (each with its unset state), its sub-objects (addresses),
// its line lists and its custom fields, all driven by the kind's table entry.
#include "objlib/records/ErrorList.h"
#include "objlib/records/Kinds.h"
#include "objlib/records/Value.h"
#include <QJsonObject>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <vector>

namespace hvn::objlib {

// A member set of one shape: a record's header, a line, an address.
class CustomFieldList;

class MemberSet {
public:
    explicit MemberSet(const ShapeDef* shape);
    [[nodiscard]] const ShapeDef& shape() const { return *m_shape; }

    // False for an unknown member, a value of the wrong type or a member the library computes;
    // the refusal also stands in problems(), so Validate and Save refuse the record.
    bool set(MemberName member, const Value& v);
    void unset(MemberName member);
    // Unset for an unknown member.
    [[nodiscard]] const Value& get(MemberName member) const
    {
        const int i = m_shape->indexOf(member);
        return i < 0 ? unsetValue() : m_values[std::size_t(i)];
    }
    [[nodiscard]] bool isSet(MemberName member) const { return get(member).isSet(); }
    [[nodiscard]] QString text(MemberName member) const { return get(member).text(); }
    [[nodiscard]] bool flag(MemberName member) const { return get(member).flag(); }
    [[nodiscard]] qint64 integer(MemberName member) const { return get(member).integer(); }
    [[nodiscard]] double number(MemberName member) const { return get(member).number(); }
    [[nodiscard]] core::Money money(MemberName member) const { return get(member).money(); }
    [[nodiscard]] QDate date(MemberName member) const { return get(member).date(); }

    // Library side: by index, and past the read-only mark.
    [[nodiscard]] const Value& at(int i) const { return m_values[std::size_t(i)]; }
    // Whether the caller set (or unset) the member; what the library put or loaded is not.
    [[nodiscard]] bool changed(int i) const { return (m_marks[std::size_t(i)] & Changed) != 0; }
    [[nodiscard]] bool anyChanged() const;
    // Whether a set or unset gave the member a value other than the one it held: a member set
    // to what it already held is changed (its references are checked) but not altered (a save
    // need not write it, and a merge keeps what the file holds).
    [[nodiscard]] bool altered(int i) const { return (m_marks[std::size_t(i)] & Altered) != 0; }
    [[nodiscard]] bool anyAltered() const;
    [[nodiscard]] bool anySet() const;
    void putAt(int i, const Value& v) { m_values[std::size_t(i)] = v; }
    void clearChanged() { std::fill(m_marks.begin(), m_marks.end(), std::uint8_t(0)); }
    void put(MemberName member, const Value& v);
    // put() by index: the value as the member stores it.
    void putStored(int i, const Value& v);
    [[nodiscard]] const ErrorList& problems() const { return m_problems; }
    void clearProblems() { m_problems.Clear(); }

    [[nodiscard]] QJsonObject toJson() const;
    // toJson() as compact text, less the member `skip`, with the custom fields under "cf" when
    // any are given.
    void appendJson(QByteArray& out, int skip = -1, const CustomFieldList* custom = nullptr) const;
    void loadJson(const QJsonObject& o);
    // "Member=value; ..." of the set members, secrets masked.
    [[nodiscard]] QString describe() const;

private:
    [[nodiscard]] static const Value& unsetValue();

    const ShapeDef* m_shape;
    std::vector<Value> m_values;
    // Changed and Altered, a member each, inside the set for every shape of up to 48 members (the
    // largest has 45): a run makes a score of member sets a row.
    enum Mark : std::uint8_t { Changed = 1, Altered = 2 };
    QVarLengthArray<std::uint8_t, 48> m_marks;
    ErrorList m_problems;
};

struct CustomField {
    QString Name;
    QString Value;
};

class CustomFieldList {
public:
    // The field of that name, made on first use.
    CustomField& Item(const QString& name);
    [[nodiscard]] const CustomField* find(const QString& name) const;
    [[nodiscard]] int Count() const { return int(m_fields.size()); }
    [[nodiscard]] const std::vector<CustomField>& fields() const { return m_fields; }
    [[nodiscard]] QJsonObject toJson() const;
    void loadJson(const QJsonObject& o);

private:
    std::vector<CustomField> m_fields;
};

class LineList;
class Record;

// What a line knows of its item without the writer looking it up.
struct LineItemInfo {
    QString FullName;
    qint64 ItemType = 0;
    double SalesPrice = 0;
    double PurchaseCost = 0;
    bool IsSalesAndPurchase = false;
};

class Line : public MemberSet {
public:
    Line(const ShapeDef* shape, const LineList* list) : MemberSet(shape), m_list(list) {}
    CustomFieldList& CustomFields() { return m_custom; }
    [[nodiscard]] const CustomFieldList& CustomFields() const { return m_custom; }
    [[nodiscard]] QString TxnLineID() const { return text(u"TxnLineID"); }
    // The item the line names, read from the company file; nothing when the line names no
    // item, the item is not on file or the record belongs to no manager.
    [[nodiscard]] std::optional<LineItemInfo> ItemInfo() const;

private:
    const LineList* m_list;
    CustomFieldList m_custom;
};

class LineList {
public:
    explicit LineList(const ShapeDef* shape) : m_shape(shape) {}
    LineList(LineList&& other) noexcept = default;
    // A new empty line at the end.
    Line& Add();
    // Shortcuts that set the line's members as those lists' own Add calls do.
    Line& AddComponent(double quantity, const QString& itemName);
    Line& AddPriceLevelItem(const QString& itemName, double customPrice, double adjustment = 0, int base = 0);
    // A payment's application: the transaction paid, the amount, the discount and its account.
    Line& AddAppliedTo(const QString& txnId, core::Money amount, core::Money discount = {},
                       const QString& discountAccount = {});
    // A journal line; the balancing line passes its values here.
    Line& AddJournalLine(const QString& account, core::Money amount, bool isDebit, const QString& entity = {},
                         const QString& className = {}, const QString& memo = {});
    // An inventory adjustment line for one item.
    Line& AddAdjustmentLine(const QString& itemName);
    // 1 to Count; nothing past the last line.
    [[nodiscard]] Line* Item(int index);
    [[nodiscard]] const Line* Item(int index) const;
    [[nodiscard]] int Count() const { return int(m_lines.size()); }
    bool Remove(int index);
    [[nodiscard]] const ShapeDef& shape() const { return *m_shape; }
    // Lines added or removed, or a member of a line set, by the caller.
    [[nodiscard]] bool touched() const;
    // The lines of another list of the same shape, in place of these.
    void assignFrom(const LineList& other);
    void clearTouched();
    [[nodiscard]] const Record* record() const { return m_record; }
    void setRecord(const Record* r) { m_record = r; }

private:
    const ShapeDef* m_shape;
    const Record* m_record = nullptr;
    bool m_touched = false;
    std::vector<std::unique_ptr<Line>> m_lines;
};

// What a record asks of the manager that handed it out: the records sit below their managers, so
// they reach them through this alone.
class RecordOwner {
public:
    virtual ~RecordOwner() = default;
    [[nodiscard]] virtual std::optional<LineItemInfo> itemInfo(const QString& itemName) = 0;
    [[nodiscard]] virtual bool SaveCustomFields(Record& rec) = 0;
};

class Record : public MemberSet {
public:
    explicit Record(const ListKindDef* kind);
    explicit Record(const TxnKindDef* kind);
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    [[nodiscard]] bool isTxn() const { return m_txn != nullptr; }
    [[nodiscard]] const QString& kind() const;
    [[nodiscard]] const QString& display() const;
    // How a stored transaction is named to the bookkeeper: `Journal Entry "JO-1" (TxnID)`, or by
    // its TxnID alone when it has no reference.
    [[nodiscard]] QString storedName() const;
    [[nodiscard]] const ListKindDef* listDef() const { return m_list; }
    [[nodiscard]] const TxnKindDef* txnDef() const { return m_txn; }

    // A sub-object (address) or line list by its member name; an unknown name gives a scratch
    // one and marks the record so Validate and Save refuse it.
    MemberSet& sub(QStringView name);
    LineList& lines(QStringView name);
    [[nodiscard]] const std::map<QString, MemberSet>& subs() const { return m_subs; }
    std::map<QString, MemberSet>& subs() { return m_subs; }
    [[nodiscard]] const std::map<QString, LineList>& lineLists() const { return m_lines; }
    // A line list of the kind, or nothing.
    [[nodiscard]] const LineList* findLines(const QString& name) const;
    std::map<QString, LineList>& lineLists() { return m_lines; }

    MemberSet& BillAddress() { return sub(u"BillAddress"); }
    MemberSet& ShipAddress() { return sub(u"ShipAddress"); }
    MemberSet& Address() { return sub(u"Address"); }
    MemberSet& CreditCardInfo() { return sub(u"CreditCardInfo"); }
    LineList& ItemLines() { return lines(u"ItemLines"); }
    LineList& ExpenseLines() { return lines(u"ExpenseLines"); }
    LineList& ComponentLines() { return lines(u"ComponentLines"); }
    LineList& PriceLevelItems() { return lines(u"PriceLevelItems"); }
    LineList& RelatedUnits() { return lines(u"RelatedUnits"); }
    LineList& Earnings() { return lines(u"Earnings"); }
    LineList& AppliedTo() { return lines(u"AppliedTo"); }
    LineList& JournalLines() { return lines(u"JournalLines"); }
    LineList& DepositLines() { return lines(u"DepositLines"); }
    LineList& AdjustmentLines() { return lines(u"AdjustmentLines"); }
    CustomFieldList& CustomFields() { return m_custom; }
    [[nodiscard]] const CustomFieldList& CustomFields() const { return m_custom; }
    ErrorList& Errors() { return m_errors; }
    [[nodiscard]] const ErrorList& Errors() const { return m_errors; }

    [[nodiscard]] QString FullName() const { return text(u"FullName"); }
    [[nodiscard]] QString ListID() const { return text(u"ListID"); }
    [[nodiscard]] QString TxnID() const { return text(u"TxnID"); }
    [[nodiscard]] bool IsActive() const { return flag(u"IsActive"); }
    void setIsActive(bool active) { set(u"IsActive", active); }
    [[nodiscard]] qint64 ItemType() const { return integer(u"ItemType"); }

    // What the file holds now: nothing counts as set by the caller.
    void markStored();
    // A stored record the caller set nothing of since it was read or saved: no member, address
    // or line, and no custom field (those keep no mark of their own).
    [[nodiscard]] bool unchangedSinceStored() const;
    // A record of its own with the same values, as the file holds them.
    [[nodiscard]] std::shared_ptr<Record> clone() const;
    // Stores the custom-field values set so far on a saved transaction.
    [[nodiscard]] bool SaveCustomFields();

    // Every refusal of set() on the record, its subs and lines.
    [[nodiscard]] ErrorList allProblems() const;
    [[nodiscard]] QJsonObject toJson(bool withLines) const;
    // toJson(withLines) as compact text, less the member `skip` of the record's own members.
    void appendJson(QByteArray& out, bool withLines, int skip = -1) const;
    void loadJson(const QJsonObject& o);
    [[nodiscard]] QString describe() const;

    // Library side.
    qint64 rowId = 0;
    RecordOwner* owner = nullptr;
    // Read without its lines, for a reader of the header alone: never written back.
    bool withoutLines = false;

private:
    void makeParts(const std::vector<SubDef>& subs, const std::vector<LineListDef>& lines);

    const ListKindDef* m_list = nullptr;
    const TxnKindDef* m_txn = nullptr;
    std::map<QString, MemberSet> m_subs;
    std::map<QString, LineList> m_lines;
    CustomFieldList m_custom;
    ErrorList m_errors;
    ErrorList m_structure;
    std::unique_ptr<MemberSet> m_scratchSub;
    std::unique_ptr<LineList> m_scratchLines;
};

using RecordPtr = std::shared_ptr<Record>;

} // namespace hvn::objlib
