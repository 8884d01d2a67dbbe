/*
 * Fills the options from the settings store. GetPreferences restores the boxes of checkBoxKeys()
 * and the e-commerce file structure; GetPreferences_v4 restores the advanced boxes, the item
 * cross-reference field and the offset account, leaving alone what a switch has set. Both read
 * boxes through Reader, which reports an unusable value and lets the option keep its state, and
 * apply them with setChecked so that the box rules run. Stored names are looked up in the lists,
 * so cboItemXRef needs its entries before GetPreferences_v4 is called; the offset account list is
 * filled there.
 */
#include "settings/Restore.h"
#include "core/Numbers.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "app/Program.h"
#include "objlib/records/NameKey.h"

#include <cmath>
#include <optional>

namespace hvn::settings {
namespace {

// Reads the store for one reader, reporting values it cannot use under the reader's title.
class Reader {
public:
    Reader(const SettingsStore& store, const app::Program& program, const QString& sub)
        : m_store(store), m_program(program), m_title(QStringLiteral("Error in frmVizad: Sub ") + sub)
    {
    }

    [[nodiscard]] QString text(const SectionKey& at) const { return m_store.read(at.section, at.key); }

    // A check box's stored state: nullopt when absent, or when unreadable (reported, skipped).
    // 0 unticked, 1 ticked, 2 greyed (not ticked).
    [[nodiscard]] std::optional<bool> box(const SectionKey& at, int line) const
    {
        // "1" gives true, "0" and "2" give false, and an empty value gives nullopt without a
        // report. "abc" is reported as error 13 and "3" as error 380, and both then count as
        // absent.
        const QString& section = at.section;
        const QString& key = at.key;
        const QString stored = text(at);
        if (stored.isEmpty())
            return std::nullopt;
        const auto n = core::parseNumber(stored, core::Regional::plain());
        if (!n) {
            report(line, QStringLiteral("Type mismatch"), 13, section, key, stored);
            return std::nullopt;
        }
        if (*n != std::floor(*n) || *n < 0 || *n > 2) {
            report(line, QStringLiteral("Invalid property value"), 380, section, key, stored);
            return std::nullopt;
        }
        return *n == 1.0;
    }

private:
    void report(int line, const QString& what, long number, const QString& section, const QString& key,
                const QString& stored) const
    {
        const QString description = what + QStringLiteral(" (\"") + section + QStringLiteral("\", \"") + key
                                  + QStringLiteral("\": \"") + stored + QStringLiteral("\")");
        // The answer is not used: whatever is chosen, the caller goes on with its next value.
        m_program.ask().ask(core::errorReport(m_title, line, description, number));
    }

    // Held by reference, so the store and the program must outlive the reader.
    const SettingsStore& m_store;
    const app::Program& m_program;
    QString m_title;
};

void restoreItemXRefField(Options& o, const Reader& r, const app::Program& program)
{
    if (!o.chkItemXRef.checked) {
        o.ItemXRefField.clear();
        return;
    }
    // A ticked box without a stored field keeps the ItemXRefField it has.
    const QString field = r.text(kItemXRefFieldKey);
    if (field.isEmpty())
        return;
    if (selectRecordName(o, &Options::cboItemXRef, field)) {
        // Takes the list's own spelling, which may differ from the stored one where sameNameKey
        // treats the two as equal.
        o.ItemXRefField = o.cboItemXRef.text();
    } else {
        // Falls back to the first entry, or to no selection when the list is empty, since select
        // turns an index out of range into -1.
        o.select(&Options::cboItemXRef, 0);
        sayUnmatchedSetting(program, kItemXRefFieldKey, field, QStringLiteral("item custom field of the company file"));
    }
}

void restoreOffsetAccount(Options& o, const Reader& r, const app::Program& program)
{
    // A blank JEOffsetAccount means no switch has named an account, so the stored settings apply.
    if (core::trim(o.JEOffsetAccount).isEmpty()) {
        // The box is restored before the account is selected, because unticking it runs a rule
        // that clears the list.
        if (const auto on = r.box(kJeOffsetAccountKey, 4))
            o.setChecked(&Options::chkJE_Offset_Account, *on);
        const QString account = r.text(kJeOffsetAccountFieldKey);
        if (account.isEmpty())
            return;
        if (selectRecordName(o, &Options::cboJE_Offset_Account, account)) {
            // A stored account found in the list ticks the box even if its stored state was 0. If
            // that changes the box, its rule enables the list again.
            o.setChecked(&Options::chkJE_Offset_Account, true);
            o.JEOffsetAccount = o.cboJE_Offset_Account.text();
        } else {
            // Entry 0 is the empty one that GetPreferences_v4 puts in front, so an unmatched
            // account shows as blank.
            o.select(&Options::cboJE_Offset_Account, 0);
            sayUnmatchedSetting(program, kJeOffsetAccountFieldKey, account, QStringLiteral("account of the company file"));
        }
        return;
    }
    // The switch named the account: it stays in force as typed, found in the list or not.
    if (selectRecordName(o, &Options::cboJE_Offset_Account, o.JEOffsetAccount)) {
        o.setChecked(&Options::chkJE_Offset_Account, true);
    } else {
        o.select(&Options::cboJE_Offset_Account, -1);
    }
}

} // namespace

// Only the searched text is trimmed; the entries go to sameNameKey as they are, and the first
// match wins.
int findRecordName(const Combo& list, const QString& text)
{
    const QString name = core::trim(text);
    for (int i = 0; i < list.entries.size(); ++i)
        if (objlib::sameNameKey(list.entries.at(i), name))
            return i;
    return -1;
}

bool selectRecordName(Options& o, Combo Options::*list, const QString& text)
{
    const int i = findRecordName(o.*list, text);
    if (i < 0)
        return false;
    o.select(list, i);
    return true;
}

void sayUnmatchedSetting(const app::Program& program, const SectionKey& at, const QString& value, const QString& what)
{
    // The wizard shows the list with nothing chosen; a run without the windows has only this.
    if (!program.hiddenBatch() && !program.visibleBatch())
        return;
    program.ask().tell(
        QStringLiteral("[%1] %2=%3 names no %4; the setting is not used").arg(at.section, at.key, value, what),
        QStringLiteral("Settings file"), core::Icon::Warning);
}

void GetPreferences_v4(Options& o, const SettingsStore& store, const app::Program& program,
                       const QStringList& accountFullNames)
{
    const Reader r(store, program, QStringLiteral("GetPreferences_v4"));
    for (const AdvancedKey& a : advancedKeys()) {
        // With the switch given, the stored value is not even read. For chkItemXRef this also
        // skips restoring the stored field.
        if (program.switches.hasExact(a.exactSwitch))
            continue;
        const auto on = r.box({kAdvancedSection, a.key}, 1);
        if (!on)
            continue;
        o.setChecked(a.box, *on);
        // Copied from the box after its rule has run, not from the stored value, so the two agree
        // even if a rule changed the box. Boxes without a form variable have a null pointer here.
        if (a.variable)
            o.*a.variable = (o.*a.box).checked;
        // Runs after setChecked because it reads the new tick, and because the rule may just have
        // enabled or cleared the list.
        if (a.box == &Options::chkItemXRef)
            restoreItemXRefField(o, r, program);
    }

    // The entries are replaced directly, so the index and free text are reset by hand; an old
    // index would otherwise point at an unrelated account.
    o.cboJE_Offset_Account.entries = QStringList{QString()} + accountFullNames;
    o.cboJE_Offset_Account.index = -1;
    o.cboJE_Offset_Account.freeText.clear();
    restoreOffsetAccount(o, r, program);
    o.tabOptions = 0;
}

void GetPreferences(Options& o, const SettingsStore& store, const app::Program& program)
{
    const Reader r(store, program, QStringLiteral("GetPreferences"));
    // These boxes use the same word as section and as key.
    for (const CheckBoxKey& k : checkBoxKeys()) {
        if (const auto on = r.box({k.key, k.key}, 1))
            o.setChecked(k.box, *on);
    }

    // The rule of chkEcom sets this flag only when the tick changes; a stored value equal to the
    // current state has to set it here.
    if (!r.text(kEcomKey).isEmpty())
        o.fraFileStructureEnabled = o.chkEcom.checked;
    if (!o.chkEcom.checked)
        return;
    const QString fileType = r.text(kFileTypeKey);
    // An absent value counts as rows. Anything other than "0" or "1", such as "2", leaves both
    // fields as they were.
    if (fileType.isEmpty() || fileType == u"0") {
        o.FileType = 0;
        o.optFileStructure = 0;
    } else if (fileType == u"1") {
        o.FileType = 1;
        o.optFileStructure = 1;
    }
}

} // namespace hvn::settings
