/*
 * Brings the source, import type, text format and item settings into Options from the command-line
 * switches and the settings store. GetProgramSettings collects the switches first, settles the
 * file kind and name, lays page 0 out for that name, and then restores the lists and text boxes.
 * The layout functions work on txtFileName and o.layout, so the name has to be in place before
 * layOutSource runs. A switch with a usable value replaces the stored one in the options, while
 * the store itself is not written here.
 */
#include "core/Text.h"
#include "settings/Restore.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "app/Program.h"

#include <QFileInfo>
#include <optional>

namespace hvn::settings {
namespace {

// An unset member lets the stored value apply. A switch given empty is not treated alike
// everywhere: an empty FILE_SOURCE still overrides the stored kind and gives 0, while an empty
// TEXT_FILE falls back to the stored path.
struct SourceSwitches {
    std::optional<QString> textFile, delimiter, recordTerm, txnType, fileSource;
};

SourceSwitches readSourceSwitches(Options& o, const app::Switches& s)
{
    SourceSwitches w;
    w.textFile = s.value(QStringLiteral("TEXT_FILE"));
    w.delimiter = s.value(QStringLiteral("DELIMITER"));
    w.recordTerm = s.value(QStringLiteral("RECORD_TERM"));
    w.txnType = s.value(QStringLiteral("TXN_TYPE"));
    w.fileSource = s.value(QStringLiteral("FILE_SOURCE"));
    if (const auto sheet = s.value(QStringLiteral("XL_SHEET")))
        o.XLSheetSwitch = *sheet;
    // The flags are only turned on here; without the switch, the value already in o stays.
    if (s.has(QStringLiteral("NOREQ")))
        o.NoReq = true;
    if (s.has(QStringLiteral("LOG_ERROR")))
        o.LogError = true;
    // The payment-by-job switch names the second payment writer too.
    if (s.has(QStringLiteral("RECPAY2")) || s.has(QStringLiteral("RECPAY2_USEJOB")))
        o.RecPay2 = true;
    if (const auto browse = s.value(QStringLiteral("BROWSE_PATH")))
        o.BrowsePath = *browse;
    return w;
}

void restoreFileName(Options& o, const SettingsStore& store, const SourceSwitches& w)
{
    // The switch is trimmed and upper-cased, so " dsn " gives 1, but the stored word must be
    // exactly DSN, as SaveProgramSettings writes it. With neither present the file type is left
    // alone.
    if (w.fileSource)
        o.setFileType(core::trim(*w.fileSource).toUpper() == u"DSN" ? 1 : 0);
    else if (const QString stored = store.read(kFileSourceKey.section, kFileSourceKey.key); !stored.isEmpty())
        o.setFileType(stored == u"DSN" ? 1 : 0);

    // The switch's name is taken when the file exists or when it contains DSN in capitals, since a
    // connect string is no file on disk. A path that fails both tests gives way to the stored one.
    const QString candidate = w.textFile.value_or(QString());
    if (!candidate.isEmpty() && (QFileInfo::exists(candidate) || candidate.contains(u"DSN")))
        o.txtFileName = candidate;
    else if (const QString stored = store.read(kFilePathKey.section, kFilePathKey.key); !stored.isEmpty())
        o.txtFileName = stored;
}

void restoreTxnType(Options& o, const SettingsStore& store, const SourceSwitches& w)
{
    // With nothing stored the first entry is chosen. A stored type that the list lacks falls back
    // to the first entry only when no selection is left.
    const QString stored = store.read(kTxnTypeKey.section, kTxnTypeKey.key);
    if (stored.isEmpty() || !o.selectText(&Options::cboTxnType, stored)) {
        if (stored.isEmpty() || o.cboTxnType.index < 0)
            o.select(&Options::cboTxnType, 0);
    }
    // Applied last so that the switch replaces the stored choice; its word matches in any letter
    // case.
    if (w.txnType && !w.txnType->isEmpty())
        (void)o.selectText(&Options::cboTxnType, *w.txnType, Qt::CaseInsensitive);
}

// A stored list text, or the first entry; then the switch's word picks an entry and the
// variable the writers use.
void restoreFormatList(Options& o, Combo Options::*combo, const QString& stored, const std::optional<QString>& word,
                       QString Options::*variable, const QStringList& words, const QStringList& values)
{
    if (stored.isEmpty())
        o.select(combo, 0);
    else
        o.assignText(combo, stored);
    if (!word)
        return;
    // One position serves three lists, so words, values and the combo's entries must keep the same
    // order. For the delimiter, "pipe" becomes PIPE at position 2, which sets FieldDelimiter to
    // "|" and selects the third entry. An unknown word leaves the stored text standing and the
    // variable unset by this call.
    const int i = words.indexOf(word->toUpper());
    if (i < 0)
        return;
    o.*variable = values.at(i);
    o.select(combo, i);
}

void restoreItemSettings(Options& o, const SettingsStore& store, const app::Program& program)
{
    // Found as a row's cell naming the record is found, in any letter case.
    for (const ItemComboKey& k : itemComboKeys())
        if (const QString stored = store.read(kItemSettingsSection, k.key);
            !core::trim(stored).isEmpty() && !selectRecordName(o, k.combo, stored))
            sayUnmatchedSetting(program, {kItemSettingsSection, k.key}, stored, k.what);
    // The store returns an empty text for a missing key, so a box that was saved empty comes back
    // with its default too.
    for (const EcomKey& k : ecomKeys()) {
        const QString stored = store.read(kItemSettingsSection, k.key);
        o.*k.box = stored.isEmpty() ? k.defaultText : stored;
    }
    o.txtQBRefNoPrefix = store.read(kRefNoPrefixSection, kRefNoPrefixKey);
    // Copies the finished box texts, defaults included, so that variable and box agree after the
    // restore.
    for (const EcomKey& k : ecomKeys())
        o.*k.variable = o.*k.box;
}

} // namespace

void arrangeSourceRow(Options& o, SourceArrangement a)
{
    struct Row {
        SourceArrangement arrangement;
        const char16_t* delimiterLabel;
        const char16_t* heading;
    };
    static constexpr Row kRows[] = {
        {SourceArrangement::Text, u"Field", u"Select a field delimiter and new record character:"},
        {SourceArrangement::ExcelSheet, u"Sheet", u"Select an Excel sheet to use:"},
        {SourceArrangement::AccessObject, u"Object", u"Select an Access Table/Query to use:"},
        {SourceArrangement::DatabaseObject, u"Object", u"Select a database object to use:"},
    };
    for (const Row& row : kRows) {
        if (row.arrangement != a)
            continue;
        SourceLayout& l = o.layout;
        // The delimiter and record lists show together, and the sheet list is their exact
        // opposite. Excel, Access and database sources thus share the sheet list and differ only
        // in label and heading.
        l.delimiterShown = l.recordShown = a == SourceArrangement::Text;
        l.sheetShown = !l.delimiterShown;
        l.lblDelimiter = QString::fromUtf16(row.delimiterLabel);
        l.lblDelimiterSheet = QString::fromUtf16(row.heading);
    }
}

void enableSourceLists(Options& o)
{
    const QString name = o.txtFileName.toUpper();
    // The ending counts only while the text arrangement is shown: "DSN=MyQif" ends in QIF once
    // upper-cased, yet its object list stays enabled.
    const bool quickenMoney = o.layout.delimiterShown && (name.endsWith(u"QIF") || name.endsWith(u"OFX"));
    o.cboDelimiter.enabled = o.cboNewRecChar.enabled = o.cboXLSheet.enabled = !quickenMoney;
}

void layOutSource(Options& o)
{
    if (o.txtFileName.size() <= 3)
        return;
    const QString name = o.txtFileName.toUpper();
    const auto endsWithAny = [&name](std::initializer_list<const char16_t*> ends) {
        for (const char16_t* e : ends)
            if (name.endsWith(QString::fromUtf16(e)))
                return true;
        return false;
    };
    // Endings are tested before the DSN= prefix, so "DSN=Sales.mdb" is laid out as an Access
    // source. The endings must be written in capitals because they are compared with the
    // upper-cased name.
    if (endsWithAny({u"XLS", u"XLSX", u"XLSM", u"XLSB"}))
        arrangeSourceRow(o, SourceArrangement::ExcelSheet);
    else if (endsWithAny({u"MDB", u"MDE", u"ACCDB"}))
        arrangeSourceRow(o, SourceArrangement::AccessObject);
    else if (name.startsWith(u"DSN="))
        arrangeSourceRow(o, SourceArrangement::DatabaseObject);
    else {
        arrangeSourceRow(o, SourceArrangement::Text);
        if (endsWithAny({u"QIF", u"OFX"}))
            (void)o.selectText(&Options::cboDelimiter, QStringLiteral("Comma"));
    }
    // Must follow arrangeSourceRow, because it reads the delimiterShown value set there.
    enableSourceLists(o);
}

void GetProgramSettings(Options& o, const SettingsStore& store, const app::Program& program)
{
    const SourceSwitches w = readSourceSwitches(o, program.switches);
    restoreFileName(o, store, w);
    layOutSource(o);
    restoreTxnType(o, store, w);
    restoreFormatList(o, &Options::cboDelimiter, store.read(kDelimiterKey.section, kDelimiterKey.key), w.delimiter,
                      &Options::FieldDelimiter, {QStringLiteral("TAB"), QStringLiteral("COMMA"), QStringLiteral("PIPE")},
                      {QStringLiteral("\t"), QStringLiteral(","), QStringLiteral("|")});
    restoreFormatList(o, &Options::cboNewRecChar, store.read(kRecordTermKey.section, kRecordTermKey.key), w.recordTerm,
                      &Options::RecordTerminator, {QStringLiteral("CR/LF"), QStringLiteral("CR"), QStringLiteral("LF")},
                      {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")});
    // The sheet name is only remembered as text; no entry of cboXLSheet is selected in this step.
    o.savedXLSheet = store.read(kXLSheetKey.section, kXLSheetKey.key);
    restoreItemSettings(o, store, program);
}

} // namespace hvn::settings
