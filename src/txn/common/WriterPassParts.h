#pragma once
// What the pass keeps of the transaction it assembles and of a failure, shared by the files of
// the frame (WriterFrame.cpp, WriterClose.cpp, WriterReplace.cpp) and by no one else.
#include "txn/common/WriterFrame.h"

#include <QSet>

namespace hvn::txn {

// Step numbers of the frame's own statements, for the "Line: n" of its reports.
enum FrameStep {
    StepDuplicateTest = 410,
    StepReplaceQuery = 420,
    StepReplaceDelete = 430,
    StepReplaceCommit = 440,
    StepChargeLines = 450,
    StepCustomFields = 470,
    StepMissedLookup = 480,
    StepHeaderClash = 490,
    StepRowScope = 500
};


// An old transaction a replace deleted: its party, and how the log names it.
struct WriterPass::Replaced {
    QString party;
    QString text;
};

struct WriterPass::Pending {
    TxnDraft draft;
    QString kindName; // the object-library kind it is saved as
    QString key;
    QString party;     // the party of the duplicate tests: the party step's name, else the payee cell
    QString partyCell; // the payee cell its rows are grouped on
    int first = 0;
    int last = 0;
    const WriterSpec* kind = nullptr;
    QSet<int> aside; // rows whose line was taken out again
    DuplicateKey dupKey;
    // What the transaction's rows write before it is saved or validated (the list records its
    // steps make): kept with the transaction, taken back when it is refused. Opened before the
    // replace's scope, so that one nests inside it.
    std::unique_ptr<objlib::Transaction> rowScope;
    // Replace: the write transaction holding the deletes of the old transactions; the new one is
    // built and saved inside it, and a failure rolls both back.
    std::unique_ptr<objlib::Transaction> scope;
    std::vector<Replaced> replaced; // what the replace deleted
};

// An error of a row, or of the closing of a transaction.
struct WriterPass::Failure {
    int row = 0;             // the row being worked on
    int first = 0, last = 0; // the rows whose status it sets
    bool library = false;
    objlib::ErrorList errors; // library errors of the failing transaction
    QString fallback;         // the library's description when no entry names the error
    LineResult runtime;       // a run-time error of a step
    bool saved = false;       // the transaction is in the company file; what failed came after
    bool closing = false;     // the closing of the rows before failed, not the row being worked on
    bool whole = false;       // the transaction as a whole was refused, no row of it alone
    bool atRow = false;       // a library refusal of the line that row made
    QString collected;        // library errors: the lines of the question
};


} // namespace hvn::txn
