#pragma once
// Wizard page 0: the source, its text format or sheet, the import type and the Options button.
#include "ui/settings/OptionControlsWidget.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace hvn::shell {

struct WindowDress;
class Wizard;

class SourcePage final : public QWidget {
    Q_OBJECT
public:
    SourcePage(settings::Options& options, std::function<void()> changed, std::function<void()> openOptions,
               QWidget* parent = nullptr);
    void refresh(const WindowDress& dress);
    // The company file the import writes into: its company name and path.
    void showCompany(const QString& companyName, const QString& path);
    QWidget* control(const QString& name) const;
    QLineEdit* fileName() const { return m_file; }
    QPushButton* fileOpenButton() const { return m_fileOpen; }

    // The controller behind the source row: leaving the file name, Browse and Connect.
    void setWizard(Wizard& wizard) { m_wizard = &wizard; }
    // The open dialog: start folder, filters, the filter shown first; the chosen file ("" for
    // none) and the filter chosen (1-based). Tests replace it.
    using OpenDialog = std::function<QString(QWidget* parent, const QString& folder, const QStringList& filters,
                                             int filterIndex, int* chosenFilter)>;
    void setOpenDialog(OpenDialog dialog) { m_openDialog = std::move(dialog); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdFileOpen_Click();
    // The rows of the page, top to bottom.
    void addCompanyRows(QVBoxLayout& layout);
    void addSourceRows(QVBoxLayout& layout, const std::function<void()>& changed);
    void addFormatRows(QVBoxLayout& layout);

    settings::Options& m_o;
    settings::OptionControls m_controls;
    Wizard* m_wizard = nullptr;
    OpenDialog m_openDialog;
    QLabel* m_welcome = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_company = nullptr;
    QRadioButton* m_fileKind = nullptr;
    QRadioButton* m_dsnKind = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_fileOpen = nullptr;
    QWidget* m_types = nullptr;
    QLabel* m_sourceHeading = nullptr;
    QLabel* m_delimiterLabel = nullptr;
    QLabel* m_recordLabel = nullptr;
    QWidget* m_delimiter = nullptr;
    QWidget* m_record = nullptr;
    QWidget* m_sheet = nullptr;
};

} // namespace hvn::shell
