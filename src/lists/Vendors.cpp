/*
 * Writes vendors and other names from import rows: find the record, add it if missing, fill in the
 * given values, save, and return the full name. WriteVendor also uses the memo to skip a row
 * already saved with the same values, and passes its failures through vendorStops, which decides
 * whether the writer ends and with what answer. That answer is NameClashText for a clash, on which
 * a caller can retry under another name, or empty for other failures. WriteOtherName reports its
 * failures itself and returns an empty text for them.
 */
#include "lists/Vendors.h"
#include "lists/ListReports.h"

namespace hvn::lists {

using objlib::ListManager;
using objlib::Record;
using objlib::RecordPtr;

namespace {

enum Step { FindStep = 2, AddStep = 3, FillStep = 4, SaveStep = 6 };

const QString VendorTitle = QStringLiteral("Error in modMain: Function WriteVendor");
const QString OtherNameTitle = QStringLiteral("Error in frmVizad: Function WriteOtherName");

// The library's refusal to keep a vendor's notes, which the vendor writer passes over.
constexpr int NotesNotSaved = -2147220503; // 0x800403E9
bool isNotesError(const objlib::Error& e)
{
    // Number and text must both match, so another error with the same number is still reported.
    return e.Number == NotesNotSaved && e.Message.contains(QLatin1String("corresponding notes record could not be saved"));
}

void fillContact(Record& r, const VendorValues& v)
{
    setIfGiven(r, u"AccountNumber", v.accountNumber);
    setIfGiven(r, u"Email", v.email);
    setIfGiven(r, u"Phone", v.phone);
}

// Reports a failed step of WriteVendor; false when the writer goes on as though it succeeded.
bool vendorStops(ListContext& cx, const Failure& f, const RecordPtr& rec, const QString& name, QString* answer)
{
    // Ignoring errors mutes the boxes, never the clash answer the caller renames by.
    if (cx.run.IgnoreErrors) {
        // Without a record there are no errors to search, so a failed Find leaves the answer
        // empty.
        if (rec && cx.app.Company().Vendors().Errors().Count() > 0)
            for (const objlib::Error& e : rec->Errors())
                if (e.Message == NameClashText)
                    *answer = NameClashText;
        return true;
    }
    if (cx.app.Company().Vendors().Errors().Count() < 1 || !rec) {
        showStandard(cx, VendorTitle, f, name);
        return true;
    }
    // The errors are taken in order, and a notes error ends the loop at once: boxes for earlier
    // errors have been shown by then, later errors are not looked at. A clash gets no box, because
    // it is handed to the caller as the answer.
    for (const objlib::Error& e : rec->Errors()) {
        if (e.Message == NameClashText)
            *answer = NameClashText;
        else if (isNotesError(e))
            return false;
        else
            showLibraryError(cx, VendorTitle, f.line, e, name, name);
    }
    return true;
}

} // namespace

QString WriteVendor(ListContext& cx, const QString& name, const VendorValues& v)
{
    const bool updateOnly = cx.options.chkListUpdate.checked;
    // The values and the update option are part of the question, so the same vendor with a new
    // phone number is written again.
    if (std::optional<QString> done = cx.memo.saved(cx.app, u"Vendor", name, v, updateOnly))
        return *done;
    ListManager& m = cx.app.Vendors();
    QString answer;
    m.Clear();
    RecordPtr rec = m.Find(name);
    // A null record without an error is simply a new vendor; only a real lookup failure may stop
    // here.
    if (!rec && m.lastError().isSet() && vendorStops(cx, failureAt(FindStep, m), rec, name, &answer))
        return answer;
    const bool isNew = !rec;
    if (isNew) {
        rec = m.Add(name, true, {});
        if (cx.company.usesCurrencies() && !v.currency.isEmpty()) {
            // The currency is set only on a new vendor, before its first save. When currencyName
            // has no name for the cell's text, the text itself is used.
            const QString currency = cx.currencyName(v.currency);
            rec->set(u"CurrencyName", currency.isEmpty() ? v.currency : currency);
        }
        // A vendor another run made since the Find is this row's vendor, not a clash.
        if (!m.SaveOrTake(rec) && vendorStops(cx, failureAt(AddStep, m), rec, name, &answer))
            return answer;
    }
    // An existing vendor gets the row's values only if fillsExisting allows it; a new one gets
    // them in any case, through the second save below.
    if (isNew || fillsExisting(cx)) {
        fillAddress(rec->Address(), v.address);
        fillContact(*rec, v);
    }
    // Runs for found vendors even when their fields are left alone, so citing an inactive vendor
    // makes it active again.
    if (cx.company.SdkVersion >= 3.0 && !rec->IsActive())
        rec->setIsActive(true);
    if (!m.Save(rec)) {
        if (vendorStops(cx, failureAt(SaveStep, m), rec, name, &answer))
            return answer;
        // Reached when only the notes were refused. The name is good for the caller, but the memo
        // gets no entry, so an equal row later goes through the save again.
        return rec->FullName();
    }
    cx.memo.noteSaved(cx.app, u"Vendor", name, v, updateOnly, rec->FullName());
    return rec->FullName();
}

QString WriteOtherName(ListContext& cx, const QString& name, const VendorValues& v)
{
    ListManager& m = cx.app.OtherNames();
    Failure f;
    m.Clear();
    RecordPtr rec = m.Find(name);
    const bool isNew = !rec;
    if (isNew && m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else if (isNew) {
        rec = m.Add(name, true, {});
        if (!m.SaveOrTake(rec))
            f = failureAt(AddStep, m);
    }
    if (!f.isSet() && (isNew || fillsExisting(cx))) {
        AddressValues address = v.address;
        address.line5.clear();
        fillAddress(rec->Address(), address);
        fillContact(*rec, v);
        // Skipped for an existing name that isn't to be filled: its full name is returned with no
        // save at all.
        if (!m.Save(rec))
            f = failureAt(SaveStep, m);
    }
    if (!f.isSet())
        return rec->FullName();
    if (cx.app.Company().OtherNames().Errors().Count() < 1 || !rec) {
        showStandard(cx, OtherNameTitle, f);
    } else {
        // Each error gets its box here, a name clash included, so unlike WriteVendor the caller
        // can't tell a clash from another failure.
        for (const objlib::Error& e : rec->Errors())
            showLibraryError(cx, OtherNameTitle, f.line, e, name, std::nullopt);
    }
    return {};
}

} // namespace hvn::lists
