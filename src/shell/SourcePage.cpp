/*
 * Builds the first wizard page and keeps it in step with the shared Options. User input is written
 * straight into Options, and the file kind and Browse handlers then call `changed`, through which
 * the window refreshes its pages. refresh goes the other way and sets the widgets from Options.
 * control gives the window a widget by name for setting the focus.
 */
#include "shell/SourcePage.h"
#include "shell/Wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace hvn::shell {

using settings::Options;

SourcePage::SourcePage(Options& options, std::function<void()> changed, std::function<void()> openOptions,
                       QWidget* parent)
    : QWidget(parent), m_o(options), m_controls(options, changed)
{
    auto* layout = new QVBoxLayout(this);
    m_welcome = new QLabel;
    QFont f = m_welcome->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    m_welcome->setFont(f);
    layout->addWidget(m_welcome);
    m_version = new QLabel;
    layout->addWidget(m_version);
    m_company = new QLabel;
    m_company->setObjectName(QStringLiteral("lblCompanyFile"));
    m_company->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_company);

    auto* kinds = new QHBoxLayout;
    m_fileKind = new QRadioButton(QStringLiteral("File"));
    m_dsnKind = new QRadioButton(QStringLiteral("DSN"));
    kinds->addWidget(m_fileKind);
    kinds->addWidget(m_dsnKind);
    kinds->addStretch();
    layout->addLayout(kinds);
    // Choosing File unchecks DSN, so this one signal covers both ways: true stores type 1, false
    // stores type 0.
    connect(m_dsnKind, &QRadioButton::toggled, this, [this, changed](bool dsn) {
        m_o.setFileType(dsn ? 1 : 0);
        changed();
    });

    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("txtFileName"));
    // textEdited comes only from the user's typing, so the setText in refresh does not write back
    // here.
    connect(m_file, &QLineEdit::textEdited, this, [this](const QString& t) { m_o.txtFileName = t; });
    auto* browse = new QPushButton(QStringLiteral("&Browse..."));
    connect(browse, &QPushButton::clicked, this, [this, changed] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Select an import file"), m_o.BrowsePath);
        // An empty path means the dialog was cancelled; the earlier name stays.
        if (chosen.isEmpty())
            return;
        m_o.txtFileName = chosen;
        changed();
    });
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    auto* format = new QWidget;
    auto* formatForm = new QFormLayout(format);
    formatForm->setContentsMargins(0, 0, 0, 0);
    formatForm->addRow(QStringLiteral("Field"), m_controls.combo(&Options::cboDelimiter));
    formatForm->addRow(QStringLiteral("Record"), m_controls.combo(&Options::cboNewRecChar));
    // Kept so that refresh can hide both combos at once.
    m_textFormat = format;
    layout->addWidget(new QLabel(QStringLiteral("Select a field delimiter and new record character:")));
    layout->addWidget(format);

    auto* typeForm = new QFormLayout;
    QComboBox* types = m_controls.combo(&Options::cboTxnType);
    types->setObjectName(QStringLiteral("cboTxnType"));
    m_types = types;
    typeForm->addRow(QStringLiteral("Import type:"), types);
    layout->addLayout(typeForm);
    auto* optionsButton = new QPushButton(QStringLiteral("&Options"));
    connect(optionsButton, &QPushButton::clicked, this, [openOptions] { openOptions(); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(optionsButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    layout->addStretch();
}

void SourcePage::refresh(const WindowDress& dress)
{
    m_controls.show();
    m_welcome->setText(dress.welcome);
    m_version->setText(dress.versionLabel);
    // setChecked would fire toggled and so call setFileType and changed again; the blockers hold
    // until the function returns.
    const QSignalBlocker a(m_fileKind), b(m_dsnKind);
    // Going from type 0 to 1, the first call has no effect, because the checked button of an
    // exclusive group cannot be unchecked directly; the second checks DSN, and that clears File.
    m_fileKind->setChecked(m_o.optFileType == 0);
    m_dsnKind->setChecked(m_o.optFileType == 1);
    // setText moves the cursor to the end and clears the undo history, so it is skipped when the
    // user's own typing already matches.
    if (m_file->text() != m_o.txtFileName)
        m_file->setText(m_o.txtFileName);
    m_textFormat->setVisible(m_o.layout.delimiterShown);
}

void SourcePage::showCompany(const QString& companyName, const QString& path)
{
    // An empty path wins over any name. The two-argument arg fills both places in one go, so a %2
    // inside a company name stays as it is.
    m_company->setText(path.isEmpty() ? QStringLiteral("Company file: none open")
                                      : QStringLiteral("Company file: %1 (%2)")
                                            .arg(companyName.isEmpty() ? QStringLiteral("no company name") : companyName,
                                                 QDir::toNativeSeparators(path)));
}

QWidget* SourcePage::control(const QString& name) const
{
    if (name == u"txtFileName")
        return m_file;
    if (name == u"cboTxnType")
        return m_types;
    // Null lets the window's focusControl go on to the next page.
    return nullptr;
}

} // namespace hvn::shell
