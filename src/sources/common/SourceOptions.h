#pragma once
// What the source loaders read of the source page and of the program: the source name, the
// header-row box, the text-file separators, the chosen sheet or table, and where messages and
// status texts go. Plain values, so the wizard, the batch run and the tests fill them alike.
#include "core/Prompter.h"

#include <QChar>
#include <QString>
#include <array>
#include <functional>

namespace hvn::app {
struct Program;
}

namespace hvn::sources {

// The option buttons of the source page.
enum class SourceKind { File, Dsn };

// Positions of the field-separator combo.
enum class FieldDelimiter { Tab, Comma, Pipe };
// Positions of the record-separator combo. Every line end (CR LF, CR, LF) ends a record
// whatever is chosen, as the files met in practice do not always match the box.
enum class RecordTerminator { CrLf, Cr, Lf };

struct DelimiterItem {
    FieldDelimiter value;
    const char16_t* text; // the combo's item text
    QChar separator;
};
inline constexpr std::array<DelimiterItem, 3> kDelimiterItems{{
    {FieldDelimiter::Tab, u"Tab", QChar(u'\t')},
    {FieldDelimiter::Comma, u"Comma", QChar(u',')},
    {FieldDelimiter::Pipe, u"Pipe", QChar(u'|')},
}};

struct RecordTerminatorItem {
    RecordTerminator value;
    const char16_t* text;
};
inline constexpr std::array<RecordTerminatorItem, 3> kRecordTerminatorItems{{
    {RecordTerminator::CrLf, u"CR/LF"},
    {RecordTerminator::Cr, u"CR"},
    {RecordTerminator::Lf, u"LF"},
}};

[[nodiscard]] QChar separatorChar(FieldDelimiter d);

struct SourceOptions {
    QString fileName; // the source name as typed (txtFileName)
    SourceKind kind = SourceKind::File;
    bool hasFieldNames = false; // "File has field names in first row"
    FieldDelimiter delimiter = FieldDelimiter::Tab;
    RecordTerminator recordTerminator = RecordTerminator::CrLf;
    QString sheet;               // the sheet, table or query chosen (cboXLSheet)
    bool resaveWorkbook = false; // SAVE_EXCEL2003_FILE: workbooks are re-saved before reading
};

// Where the loaders' boxes and status texts go.
struct SourceContext {
    core::Prompter& prompter;
    QString msgBoxTitle;
    std::function<void(const QString&)> status; // the status bar; may be empty
    QString programFolder;                      // where the converter program sits
    QString appDataFolder;                      // where the converter writes its work file

    void setStatus(const QString& text) const
    {
        if (status)
            status(text);
    }
    [[nodiscard]] static SourceContext of(const app::Program& p, std::function<void(const QString&)> status = {});
};

} // namespace hvn::sources
