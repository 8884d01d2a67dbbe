/*
 * Turns the cells of an import row into codes, text and record members for the list writers. Cells
 * come in through ListPass::cell, and a blank one is passed over, so a found record keeps what it
 * held. Both word tables go through one lookup, and the number and date readers share one
 * template. Helpers that can fail a row fill a RowOutcome for the caller to return. Saving the
 * record is left to the caller, and its custom fields come after that save.
 */
#include "listimport/ListRules.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "listimport/ListCustomFields.h"
#include "listimport/ListFrame.h"
#include "settings/Options.h"

namespace hvn::listimport {

namespace {

struct Word {
    const char16_t* word;
    int code;
};

constexpr Word kActiveWords[] = {
    {u"YES", 1}, {u"Y", 1}, {u"TRUE", 1},  {u"T", 1}, {u"ACTIVE", 1},
    {u"NO", 0},  {u"N", 0}, {u"FALSE", 0}, {u"F", 0}, {u"INACTIVE", 0},
};

constexpr Word kAccountTypes[] = {
    {u"ACCOUNTS PAYABLE", 1},
    {u"ACCOUNTS RECEIVABLE", 2},
    {u"BANK", 3},
    {u"COST OF GOODS SOLD", 4},
    {u"CREDIT CARD", 5},
    {u"EQUITY", 6},
    {u"EXPENSE", 7},
    {u"FIXED ASSET", 8},
    {u"INCOME", 9},
    {u"LONG TERM LIABILITY", 10},
    {u"OTHER ASSET", 11},
    {u"OTHER CURRENT ASSET", 12},
    {u"OTHER CURRENT LIABILITY", 13},
    {u"OTHER EXPENSE", 14},
    {u"OTHER INCOME", 15},
};

// Trims and upper-cases the cell but not the table, so table words have to stand in upper case.
// The whole word must match: " bank " becomes "BANK" and gives 3, while "BANKS" gives nothing.
template <std::size_t N>
std::optional<int> lookUp(const Word (&table)[N], const QString& cell)
{
    const QString w = core::trim(cell).toUpper();
    for (const Word& e : table)
        if (w == QStringView(e.word))
            return e.code;
    return std::nullopt;
}

// notesAfter both writes this separator and looks for it; notes joined with another one would not
// be recognised on a second import.
const QString kBlankLine = QStringLiteral("\r\n\r\n");

constexpr const char16_t* kAddressParts[] = {u"Line1", u"Line2", u"Line3",      u"Line4",
                                             u"City",  u"State", u"PostalCode", u"Country"};

constexpr TextColumn kPersonText[] = {
    {u"Company Name", u"CompanyName"},
    {u"Salutation", u"Salutation"},
    {u"First Name", u"FirstName"},
    {u"M.I.", u"MiddleName"},
    {u"Last Name", u"LastName"},
    {u"Contact", u"Contact"},
    {u"Phone", u"Phone"},
    {u"Fax", u"Fax"},
    {u"Alt. Phone", u"AltPhone"},
    {u"Alt. Contact", u"AltContact"},
    {u"Email", u"Email"},
    {u"Account Number", u"AccountNumber"},
};

} // namespace

// The fixed table goes first, and the regional words are asked about what it does not hold. An
// empty result is not false: callers have to test the optional before its value.
std::optional<bool> activeWord(const QString& cell)
{
    const std::optional<int> code = lookUp(kActiveWords, cell);
    if (!code)
        return core::yesNoWord(cell); // the regional language's own yes and no
    return *code == 1;
}

QStringList activeWords()
{
    QStringList out;
    for (const Word& w : kActiveWords)
        out << QString::fromUtf16(w.word);
    return out;
}

QStringList accountTypeWords()
{
    QStringList out;
    for (const Word& w : kAccountTypes)
        out << QString::fromUtf16(w.word);
    return out;
}

std::optional<int> accountTypeCode(const QString& word)
{
    return lookUp(kAccountTypes, word);
}

QString notesAfter(const QString& present, const QString& cell)
{
    if (cell.isEmpty())
        return present;
    if (present.isEmpty())
        return cell;
    // The separator is part of the test: with present notes "Net 30 days", the cell "Net 30" does
    // not count as already there and goes on top. Text further down the notes is not compared.
    if (present == cell || present.startsWith(cell + kBlankLine))
        return present;
    return cell + kBlankLine + present;
}

QString currencyFromCell(const lists::ListContext& cx, const QString& cell)
{
    const QString name = cx.currencyName(cell);
    return name.isEmpty() ? cell : name;
}

void setNewCurrency(const lists::ListContext& cx, objlib::Record& rec, const QString& cell)
{
    if (cx.company.usesCurrencies() && !cell.isEmpty())
        rec.set(u"CurrencyName", currencyFromCell(cx, cell));
}

void writeAddress(const ListPass& pass, int row, const QString& prefix, objlib::MemberSet& address)
{
    for (const char16_t* part : kAddressParts) {
        // A part's name is both the end of the caption and the member, and the prefix brings its
        // own trailing space: "BillTo " and "City" read the column "BillTo City".
        const QString value = pass.cell(row, prefix + QString::fromUtf16(part));
        if (!value.isEmpty())
            address.set(part, value);
    }
}

bool addressesReach(const ListPass& pass, bool isNew)
{
    return isNew || !pass.options().chkListUpdate.checked;
}

void writeActiveAndNotes(const ListPass& pass, int row, objlib::Record& rec)
{
    // The condition tests whether a word was recognised, not its value, so "No" gets past it and
    // sets false.
    if (const std::optional<bool> active = activeWord(pass.cell(row, QStringLiteral("Is Active"))))
        rec.setIsActive(*active);
    const QString notes = pass.cell(row, QStringLiteral("Notes"));
    if (!notes.isEmpty())
        rec.set(u"Notes", notesAfter(rec.text(u"Notes"), notes));
}

RowOutcome notConverted(int step, const QString& caption, QStringView kind, const QString& text)
{
    // The three-argument arg() fills its places in one pass, so a "%1" typed in the cell stays as
    // text.
    return RowOutcome::runtime(step, QStringLiteral("\"%1\" is not %2: %3").arg(caption, kind, text));
}

namespace {

// True covers a blank cell, with *out left as it was, and a converted one; callers tell them apart
// by *out. On false, *failure is ready to be returned as the row's outcome.
template <typename T>
bool convertCell(const ListPass& pass, int row, const QString& caption, int step, std::optional<T>* out, RowOutcome* failure,
                 std::optional<T> (*parse)(const QString&, const core::Regional&), QStringView kind)
{
    const QString text = pass.cell(row, caption);
    if (text.isEmpty())
        return true;
    *out = parse(text, core::regional());
    if (*out)
        return true;
    *failure = notConverted(step, caption, kind, text);
    return false;
}

} // namespace

bool numberCell(const ListPass& pass, int row, const QString& caption, int step, std::optional<double>* out,
                RowOutcome* failure)
{
    return convertCell(pass, row, caption, step, out, failure, core::parseNumber, u"a number");
}

bool dateCell(const ListPass& pass, int row, const QString& caption, int step, std::optional<QDate>* out,
              RowOutcome* failure)
{
    return convertCell(pass, row, caption, step, out, failure, core::parseDate, u"a date");
}

bool findRecord(objlib::ListManager& m, const QString& name, int step, objlib::RecordPtr* rec, RowOutcome* failure)
{
    m.Clear();
    *rec = m.Find(name);
    // No record and no error means the name is not in the list, which is an answer and not a
    // failure: true with *rec empty.
    if (*rec || !m.lastError().isSet())
        return true;
    *failure = RowOutcome::refused(step, m, nullptr);
    return false;
}

RowOutcome customFieldsAfterSave(ListPass& pass, int row, const QString& fullName)
{
    if (!pass.options().CustomFields)
        return RowOutcome::imported();
    txn::WriterEnv& env = pass.env();
    const CustomFieldsResult cf = WriteListCustomFields(pass.app(), env.customFields, env.importType, env.fg3, row,
                                                        fullName);
    // The record is saved by now, so trouble with its custom fields becomes a note on an imported
    // row and not a failed row.
    return cf.ok ? RowOutcome::imported()
                 : RowOutcome::importedWithNote(QStringLiteral("custom fields not saved: ") + cf.error);
}

void writeTextColumns(const ListPass& pass, int row, objlib::MemberSet& rec, const TextColumn* first, const TextColumn* last)
{
    for (const TextColumn* c = first; c != last; ++c) {
        const QString value = pass.cell(row, QString::fromUtf16(c->caption));
        if (!value.isEmpty())
            rec.set(c->member, value);
    }
}

void writePersonColumns(const ListPass& pass, int row, objlib::MemberSet& rec)
{
    writeTextColumns(pass, row, rec, std::begin(kPersonText), std::end(kPersonText));
}

} // namespace hvn::listimport
