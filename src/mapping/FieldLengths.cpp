/*
 * Reads the field-length table, answers lookups in it and writes the data dictionary from it. Text
 * from the file is split into lines, each line is checked by refusal, and the good ones become
 * rows while the bad ones are gathered into a single report. Lookups compare exactly and take the
 * first row that matches, so the order of the file matters. The caption tests at the end work from
 * fixed word lists and do not use the table.
 */
#include "mapping/FieldLengths.h"

#include "core/Text.h"
#include "core/TextFile.h"
#include "mapping/FieldCatalogue.h"

#include <QFileInfo>

namespace hvn::mapping {

namespace {

const QString kReadTitle = QStringLiteral("Error in frmVizad: Function ReadFieldLengths");

bool isWholeNumber(const QString& s)
{
    // Nine digits at most keep the later toInt within range: 999999999 fits a 32-bit int, while
    // ten digits might not.
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Why a line is refused; "" when it is good.
QString refusal(const QStringList& values)
{
    // Splitting gives at least one value even without a comma, so at(0) is valid. Values are not
    // trimmed: a code written as " N" is refused. A line of one or two values has no code to check
    // and passes.
    if (values.size() > 3)
        return QStringLiteral("more than three values");
    if (values.at(0).isEmpty())
        return QStringLiteral("no import type");
    if (values.size() == 3 && !parseLengthCode(values.at(2)))
        return QStringLiteral("code \"%1\" is not N, D or a length").arg(values.at(2));
    return {};
}

} // namespace

std::optional<LengthRule> parseLengthCode(const QString& code)
{
    // An empty code is valid and yields a rule of kind None, which callers must tell apart from
    // nullopt, the answer for a bad code.
    if (code.isEmpty())
        return LengthRule{};
    if (code == QLatin1String("N"))
        return LengthRule{LengthRule::Kind::Number, 0};
    if (code == QLatin1String("D"))
        return LengthRule{LengthRule::Kind::Date, 0};
    // A length of 0 would cut every value to nothing.
    if (!isWholeNumber(code) || code.toInt() <= 0)
        return std::nullopt;
    // Leading zeros are accepted, so "007" gives a maximum of 7.
    return LengthRule{LengthRule::Kind::MaxLength, code.toInt()};
}

core::Message missingFieldLengthFileMessage(const QString& title)
{
    core::Message m;
    m.text = QStringLiteral("Could not find the field length file \"fields.hvn\". This file is required by the "
                            "program and must exist in the program directory. Please reinstall the program to "
                            "restore this file.");
    m.title = title;
    m.icon = core::Icon::Critical;
    return m;
}

bool reportFieldLengthRead(const FieldLengthReadResult& r, core::Prompter& prompter)
{
    // The answers to the boxes are dropped; the status alone decides. Refused lines or an
    // unreadable file still let the program go on, and only a missing file stops it.
    for (const core::Message& m : r.reports)
        (void)prompter.ask(m);
    return !r.mustEndProgram();
}

FieldLengthReadResult FieldLengthTable::read(const QString& path)
{
    FieldLengthReadResult out;
    // Tested apart from the read itself, because a missing file ends the program while a failed
    // read does not. Both returns leave before parse, which is what clears the rows.
    if (!QFileInfo::exists(path)) {
        out.status = FieldLengthStatus::Missing;
        out.reports.push_back(missingFieldLengthFileMessage({}));
        return out;
    }
    const core::TextFileResult file = core::readTextFile(path);
    if (!file.ok) {
        out.status = FieldLengthStatus::Failed;
        out.reports.push_back(core::errorReport(kReadTitle, 2, file.error, 75));
        return out;
    }
    return parse(file.text);
}

FieldLengthReadResult FieldLengthTable::parse(const QString& text)
{
    FieldLengthReadResult out;
    m_rows.clear();
    QStringList bad;
    const QStringList lines = core::splitLines(text);
    // The index also counts blank lines, so k + 1 in a report is the line's number in the file.
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (core::trim(line).isEmpty())
            continue;
        const QStringList values = line.split(QLatin1Char(','));
        const QString why = refusal(values);
        if (!why.isEmpty()) {
            bad.append(QStringLiteral("line %1 (%2)").arg(k + 1).arg(why));
            continue;
        }
        // value() gives "" for a position the line lacks, so a line with only an import type is
        // stored with an empty field and an empty code.
        m_rows.push_back({values.at(0), values.value(1), values.value(2)});
    }
    // The status becomes Failed even though the good lines are already stored and stay usable.
    if (!bad.isEmpty()) {
        out.status = FieldLengthStatus::Failed;
        out.reports.push_back(core::errorReport(
            kReadTitle, 5, QStringLiteral("fields.hvn has lines that were not stored: ") + bad.join(QStringLiteral("; ")),
            9));
    }
    return out;
}

// An empty result can mean either that no row matches or that the matching row has no code; both
// amount to no rule.
QString FieldLengthTable::code(const QString& importType, const QString& field) const
{
    for (const FieldLengthRow& r : m_rows)
        if (r.importType == importType && r.field == field)
            return r.code;
    return {};
}

TypeFieldLengths FieldLengthTable::forType(const QString& importType) const
{
    // The rows are copied in table order, so the first match stays the same as in the full table.
    // A later parse does not reach this copy, which has to be taken again.
    std::vector<FieldLengthRow> rows;
    for (const FieldLengthRow& r : m_rows)
        if (r.importType == importType)
            rows.push_back(r);
    return TypeFieldLengths(importType, std::move(rows));
}

QString TypeFieldLengths::code(const QString& currentImportType, const QString& field) const
{
    // Rows narrowed for one type must not answer for another, since two types can share a field
    // name with different lengths.
    if (currentImportType != m_importType)
        return {};
    for (const FieldLengthRow& r : m_rows)
        if (r.field == field)
            return r.code;
    return {};
}

QStringList dataDictionaryLines(const QStringList& comboEntries, const FieldLists& lists, const FieldLengthTable& table,
                                bool withMarks)
{
    QStringList out;
    for (const QString& type : comboEntries) {
        const FieldList* list = isSeparatorEntry(type) ? nullptr : lists.forImportType(type);
        if (!list)
            continue;
        for (const Field& f : *list) {
            // The lookup uses the bare name even when withMarks is set, because the mark belongs
            // to the caption and not to the field's key.
            const QString code = table.code(type, f.name);
            QString kind = code;
            if (code == QLatin1String("N"))
                kind = QStringLiteral("Numeric");
            else if (code == QLatin1String("D"))
                kind = QStringLiteral("Date");
            else if (isWholeNumber(code))
                kind = QStringLiteral("Char ") + code;
            // A code of "41" comes out as "Char 41", and a field without a code ends its line with
            // an empty kind after the comma.
            out.append(type + QLatin1Char(',') + (withMarks ? f.caption() : f.name) + QLatin1Char(',') + kind);
        }
    }
    return out;
}

namespace {

// Columns of words (yes-words, types, statuses, bases of a price) and of tax codes.
const char16_t* const kWordColumns[] = {
    u"Is Active",
    u"Account Type",
    u"Item Type",
    u"Type",
    u"Adjust Relative To",
    u"Job Status",
    u"Gender",
    u"WageType",
    u"Transaction Type (I/C)",
    u"JE Name Type",
    u"Billable",
    u"Expenses Billable",
    u"Items Billable",
    u"Acquired as New",
    u"Auto Apply",
    u"Is Tax Included",
    u"AmountIncludesVAT",
    u"To Be Printed",
    u"To Be E-Mailed",
    u"Is Pending",
    u"Markup Is Percent",
    u"Print Items in Group",
    u"Is Bill Paid",
    u"Tax Code",
    u"Sales Tax Code",
    u"Expenses Sales Tax Code",
    u"Items Sales Tax Code",
    u"Item Line Sales Tax Code",
};

// Compared whole, without the digit stripping used for word columns: "RefNumber2" does not count
// as a reference.
const char16_t* const kReferenceColumns[] = {
    u"RefNumber",
    u"PO Number",
    u"Check Number",
    u"SO RefNumber",
    u"Bill RefNumber",
    u"Apply to Bill RefNumber",
    u"Apply to Invoice",
    u"Apply to Invoice (blank auto-applies)",
    u"Receive Against PO #",
};

} // namespace

bool holdsReference(const QString& caption)
{
    for (const char16_t* ref : kReferenceColumns)
        if (caption == QStringView(ref))
            return true;
    return false;
}

bool holdsWordOrCode(const QString& caption)
{
    // Trailing digits are dropped one at a time: "Expenses Billable12" becomes "Expenses Billable"
    // and matches. A caption made only of digits shrinks to nothing and matches no word. The
    // comparison is exact, so a caption still carrying its " *" mark is not recognised.
    QStringView group(caption);
    while (!group.isEmpty() && group.back().isDigit())
        group.chop(1);
    for (const char16_t* word : kWordColumns)
        if (caption == QStringView(word) || group == QStringView(word))
            return true;
    return false;
}

} // namespace hvn::mapping
