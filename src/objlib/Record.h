#pragma once
// Generic records: a kind's members (each with its unset state), its sub-objects (addresses),
// its line lists and its custom fields, all driven by the kind's table entry.
#include "objlib/ErrorList.h"
#include "objlib/Kinds.h"
#include "objlib/Value.h"
#include <QJsonObject>
#include <map>
#include <memory>
#include <vector>

namespace hvn::objlib {

// A member set of one shape: a record's header, a line, an address.
class MemberSet {
public:
    explicit MemberSet(const ShapeDef* shape);
    [[nodiscard]] const ShapeDef& shape() const { return *m_shape; }

    // False for an unknown member, a value of the wrong type or a member the library computes;
    // the refusal also stands in problems(), so Validate and Save refuse the record.
    bool set(QStringView member, const Value& v);
    void unset(QStringView member);
    [[nodiscard]] Value get(QStringView member) const;
    [[nodiscard]] bool isSet(QStringView member) const { return get(member).isSet(); }
    [[nodiscard]] QString text(QStringView member) const { return get(member).text(); }
    [[nodiscard]] bool flag(QStringView member) const { return get(member).flag(); }
    [[nodiscard]] qint64 integer(QStringView member) const { return get(member).integer(); }
    [[nodiscard]] double number(QStringView member) const { return get(member).number(); }
    [[nodiscard]] core::Money money(QStringView member) const { return get(member).money(); }
    [[nodiscard]] QDate date(QStringView member) const { return get(member).date(); }

    // Library side: by index, and past the read-only mark.
    [[nodiscard]] const Value& at(int i) const { return m_values[std::size_t(i)]; }
    void put(QStringView member, const Value& v);
    [[nodiscard]] const ErrorList& problems() const { return m_problems; }
    void clearProblems() { m_problems.Clear(); }

    [[nodiscard]] QJsonObject toJson() const;
    void loadJson(const QJsonObject& o);
    // "Member=value; ..." of the set members, secrets masked.
    [[nodiscard]] QString describe() const;

private:
    const ShapeDef* m_shape;
    std::vector<Value> m_values;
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

class Line : public MemberSet {
public:
    using MemberSet::MemberSet;
    CustomFieldList& CustomFields() { return m_custom; }
    [[nodiscard]] const CustomFieldList& CustomFields() const { return m_custom; }
    [[nodiscard]] QString TxnLineID() const { return text(u"TxnLineID"); }

private:
    CustomFieldList m_custom;
};

class LineList {
public:
    explicit LineList(const ShapeDef* shape) : m_shape(shape) {}
    // A new empty line at the end.
    Line& Add();
    // Shortcuts that set the line's members as those lists' own Add calls do.
    Line& AddComponent(double quantity, const QString& itemName);
    Line& AddPriceLevelItem(const QString& itemName, double customPrice, double adjustment = 0,
                            int base = 0);
    // 1 to Count; nothing past the last line.
    [[nodiscard]] Line* Item(int index);
    [[nodiscard]] const Line* Item(int index) const;
    [[nodiscard]] int Count() const { return int(m_lines.size()); }
    bool Remove(int index);
    [[nodiscard]] const ShapeDef& shape() const { return *m_shape; }

private:
    const ShapeDef* m_shape;
    std::vector<std::unique_ptr<Line>> m_lines;
};

class TxnManager;

class Record : public MemberSet {
public:
    explicit Record(const ListKindDef* kind);
    explicit Record(const TxnKindDef* kind);

    [[nodiscard]] bool isTxn() const { return m_txn != nullptr; }
    [[nodiscard]] const QString& kind() const;
    [[nodiscard]] const QString& display() const;
    [[nodiscard]] const ListKindDef* listDef() const { return m_list; }
    [[nodiscard]] const TxnKindDef* txnDef() const { return m_txn; }

    // A sub-object (address) or line list by its member name; an unknown name gives a scratch
    // one and marks the record so Validate and Save refuse it.
    MemberSet& sub(QStringView name);
    LineList& lines(QStringView name);
    [[nodiscard]] const std::map<QString, MemberSet>& subs() const { return m_subs; }
    [[nodiscard]] const std::map<QString, LineList>& lineLists() const { return m_lines; }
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

    // Stores the custom-field values set so far on a saved transaction.
    [[nodiscard]] bool SaveCustomFields();

    // Every refusal of set() on the record, its subs and lines.
    [[nodiscard]] ErrorList allProblems() const;
    [[nodiscard]] QJsonObject toJson(bool withLines) const;
    void loadJson(const QJsonObject& o);
    [[nodiscard]] QString describe() const;

    // Library side.
    qint64 rowId = 0;
    TxnManager* owner = nullptr;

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
