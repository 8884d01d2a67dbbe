/*
 * Asks for the name, folder and features of a new company file, creates it and keeps its path for
 * the opener. filePath() turns the two text fields into one path, used both for the live preview
 * and for the creation itself, so the user sees the very path that will be written. accept()
 * checks the input, gathers the rest through choices() and closes the dialog only when the file
 * was made; on an error it reports and stays open with the entries kept.
 */
#include "ui/shell/NewCompanyDialog.h"
#include "core/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace hvn::shell {

NewCompanyDialog::NewCompanyDialog(const QString& folder, core::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("New Company File"));
    // A default-made set of choices, used here for the version text the dialog starts with.
    const objlib::NewCompanyChoices defaults;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("txtCompanyName"));
    m_folder = new QLineEdit(QDir::toNativeSeparators(folder));
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    browse->setObjectName(QStringLiteral("cmdFolder"));
    // Enter creates the file: a button that takes the default when it has the focus would open
    // the folder picker instead.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"), m_folder->text());
        // A cancelled picker returns an empty string, and the folder already typed is then kept.
        if (!chosen.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(chosen));
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    m_country = new QComboBox;
    m_country->setObjectName(QStringLiteral("cboCountry"));
    m_country->addItems(objlib::companyCountries());
    // The edition of the user's country where the locale names one of the four.
    m_country->setCurrentText(objlib::companyCountryOf(QLocale()));
    m_version = new QLineEdit(defaults.version);
    m_version->setObjectName(QStringLiteral("txtVersion"));
    m_multiCurrency = new QCheckBox(QStringLiteral("Multicurrency"));
    m_multiCurrency->setObjectName(QStringLiteral("chkMultiCurrency"));
    m_sites = new QCheckBox(QStringLiteral("Inventory sites"));
    m_sites->setObjectName(QStringLiteral("chkSites"));
    m_units = new QCheckBox(QStringLiteral("Units of measure"));
    m_units->setObjectName(QStringLiteral("chkUnitsOfMeasure"));
    m_tracking = new QComboBox;
    m_tracking->setObjectName(QStringLiteral("cboTracking"));
    // The order must match the array in choices(), which turns the index of the entry into the
    // tracking kind.
    m_tracking->addItems({QStringLiteral("None"), QStringLiteral("Serial numbers"), QStringLiteral("Lot numbers")});
    m_accountNumbers = new QCheckBox(QStringLiteral("Account numbers"));
    m_accountNumbers->setObjectName(QStringLiteral("chkAccountNumbers"));
    m_path = new QLabel;
    m_path->setObjectName(QStringLiteral("lblNewCompanyPath"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company &name:"), m_name);
    // A label beside a row of widgets gets no buddy of its own, so its shortcut would show as "&".
    auto* folderLabel = new QLabel(QStringLiteral("&Folder:"));
    folderLabel->setBuddy(m_folder);
    form->addRow(folderLabel, folderRow);
    form->addRow(QStringLiteral("Co&untry:"), m_country); // Alt+C is Cancel
    form->addRow(QStringLiteral("&Version:"), m_version);
    form->addRow(QString(), m_multiCurrency);
    form->addRow(QString(), m_sites);
    form->addRow(QString(), m_units);
    form->addRow(QStringLiteral("Serial or &lot numbers:"), m_tracking);
    form->addRow(QString(), m_accountNumbers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton* create = buttons->addButton(QStringLiteral("C&reate"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("cmdCreate"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NewCompanyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewCompanyDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_path);
    layout->addWidget(buttons);
    // Only a button already inside the dialog becomes its default; set before, the dialog would
    // pick the first button after the focus (Browse...) when shown.
    create->setDefault(true);
    // Setting the folder from Browse also emits textChanged, so the preview follows typing and
    // picking alike.
    connect(m_name, &QLineEdit::textChanged, this, &NewCompanyDialog::showPath);
    connect(m_folder, &QLineEdit::textChanged, this, &NewCompanyDialog::showPath);
    // No signal has fired since the connections were made, so the first text is set by hand; the
    // name is still empty, so it is the request to type one.
    showPath();
    resize(std::max(sizeHint().width(), 460), sizeHint().height());
}

// Gives an empty string until both fields hold more than blanks. A name without a suffix gets .db:
// Shop in C:\Data becomes C:/Data/Shop.db, while Shop.db is taken as typed.
QString NewCompanyDialog::filePath() const
{
    const QString name = m_name->text().trimmed();
    const QString folder = m_folder->text().trimmed();
    if (name.isEmpty() || folder.isEmpty())
        return {};
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".db") : name;
    return QDir(QDir::fromNativeSeparators(folder)).filePath(file);
}

objlib::NewCompanyChoices NewCompanyDialog::choices() const
{
    objlib::NewCompanyChoices c;
    // Only the last suffix is cut, so Shop.db gives the company name Shop and Shop.v2.db gives
    // Shop.v2.
    c.companyName = QFileInfo(m_name->text().trimmed()).completeBaseName();
    c.country = m_country->currentText();
    c.version = m_version->text();
    c.multiCurrency = m_multiCurrency->isChecked();
    c.inventorySites = m_sites->isChecked();
    c.unitsOfMeasure = m_units->isChecked();
    // A combo box with nothing selected has index -1; raising it to 0 gives None and keeps the
    // array index in range.
    c.tracking = std::array{objlib::LotTracking::None, objlib::LotTracking::Serial,
                            objlib::LotTracking::Lot}[std::size_t(std::max(m_tracking->currentIndex(), 0))];
    c.accountNumbers = m_accountNumbers->isChecked();
    return c;
}

void NewCompanyDialog::showPath()
{
    const QString path = filePath();
    m_path->setText(path.isEmpty() ? QStringLiteral("Type a name and a folder for the company file.")
                                   : QStringLiteral("The company file: %1").arg(QDir::toNativeSeparators(path)));
}

void NewCompanyDialog::accept()
{
    const QString path = filePath();
    QString error;
    // The checks run from cheapest to last resort and stop at the first failure, so the file is
    // created only after the name and folder have passed. The separator check looks at the typed
    // name, since in the joined path a folder inside the name could no longer be told apart.
    if (m_name->text().trimmed().contains(u'/') || m_name->text().trimmed().contains(u'\\'))
        error = QStringLiteral("The name of a company file holds no folder: type the folder under Folder.");
    else if (path.isEmpty())
        error = QStringLiteral("Type a name and a folder for the company file.");
    else if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        error = QStringLiteral("The folder %1 does not exist.")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    else if (!objlib::createAndOpenCompanyFile(path, choices(), &error))
        error = QStringLiteral("The company file %1 was not made: %2").arg(QDir::toNativeSeparators(path), error);
    // An empty error means success. A failed creation wraps its reason in a sentence, so it is
    // reported even if the reason itself is empty.
    if (!error.isEmpty()) {
        m_prompter.tell(error, windowTitle(), core::Icon::Critical);
        return;
    }
    // Set only after the file was made, and before the dialog closes, so created() has the path
    // once exec() returns Accepted.
    m_created = path;
    QDialog::accept();
}

} // namespace hvn::shell
