#pragma once
// "New Company File...": a name, a folder and the choices `companyfile new` takes. Create makes
// the file and makes it the open one; a failure is told and the dialog stays open.
#include "objlib/NewCompany.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace hvn::core {
class Prompter;
}

namespace hvn::shell {

class NewCompanyDialog final : public QDialog {
    Q_OBJECT
public:
    NewCompanyDialog(const QString& folder, core::Prompter& prompter, QWidget* parent = nullptr);

    // The file the name and the folder give: the name with ".db" when it has no ending.
    [[nodiscard]] QString filePath() const;
    [[nodiscard]] objlib::NewCompanyChoices choices() const;
    // The file made and opened; "" before Create succeeded.
    [[nodiscard]] const QString& created() const { return m_created; }

    void accept() override;

private:
    void showPath();

    core::Prompter& m_prompter;
    QString m_created;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_folder = nullptr;
    QComboBox* m_country = nullptr;
    QLineEdit* m_version = nullptr;
    QCheckBox* m_multiCurrency = nullptr;
    QCheckBox* m_sites = nullptr;
    QCheckBox* m_units = nullptr;
    QComboBox* m_tracking = nullptr;
    QCheckBox* m_accountNumbers = nullptr;
    QLabel* m_path = nullptr;
};

} // namespace hvn::shell
