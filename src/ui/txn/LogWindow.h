#pragma once
// frmExceptions: the transaction log (or the merge's missing-lists report) as a read-only
// grid, with the filter of imported rows and Save. A view over LogGrid; the saved file is then
// opened with the desktop's program for it.
#include "core/Grid.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QTableView;

namespace hvn::core {
class Prompter;
class TxnLog;
} // namespace hvn::core

namespace hvn::txn {

class LogTableModel;

class LogWindow final : public QDialog {
    Q_OBJECT
public:
    LogWindow(core::Grid grid, const QString& caption, const QString& gridCaption, bool showFilter, core::Prompter& prompter,
              QWidget* parent = nullptr);

    // LoadExceptions: the log of an import, captioned by the type and the company file.
    static void loadExceptions(const core::TxnLog& log, const QString& importType, const QString& companyName,
                               core::Prompter& prompter, QWidget* parent);
    // The merge's missing-lists report.
    static void showMissingLists(const core::TxnLog& log, const QString& caption, core::Prompter& prompter, QWidget* parent);

    void reject() override;

    // The Save dialog: the file chosen ("" for none) and the filter entry chosen; tests replace it.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& filter, QString* chosenFilter)>;
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    // Save, as the button does.
    void cmdSaveClick();

private:
    void chkFilterErrorsToggled(bool on);
    void applyHiddenRows();
    void fitStatusColumn();

    core::Grid m_grid;
    core::Prompter& m_prompter;
    bool m_logSaved = false;
    SaveDialog m_saveDialog;
    LogTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QCheckBox* m_filter = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace hvn::txn
