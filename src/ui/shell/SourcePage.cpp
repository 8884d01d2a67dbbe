/*
 * Lays out the source page of the wizard and keeps its widgets in step with a shared Options
 * object. Edits of the file kind and file name are written to the options at once, and refresh
 * carries options and window texts back into the widgets. Leaving the file name, browsing and the
 * company buttons are passed to the Wizard, which must be set through setWizard first; until then
 * they do nothing.
 */
#include "ui/shell/SourcePage.h"
#include "shell/Wizard.h"
#include "sources/SourceRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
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

namespace {

// Qt's own dialog, so the filters match endings in any letter case.
QString openInQtDialog(QWidget* parent, const QString& folder, const QStringList& filters, int filterIndex,
                       int* chosenFilter)
{
    QFileDialog d(parent, QStringLiteral("Open"), folder);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters(filters);
    d.setFilter(d.filter() & ~QDir::CaseSensitive);
    // The filter index counts from 1: 3 selects filters[2], and 0 or a negative index is raised to
    // 1, the first entry. An index past the end gives an empty string instead of an out-of-range
    // access.
    d.selectNameFilter(filters.value(std::max(filterIndex, 1) - 1));
    // On cancel *chosenFilter is left as the caller set it. Otherwise it becomes the 1-based place
    // of the chosen entry, or 0 if the entry is not in the list, because indexOf then gives -1.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    *chosenFilter = int(filters.indexOf(d.selectedNameFilter())) + 1;
    return d.selectedFiles().front();
}

} // namespace

// The page keeps a reference to the options, so they must outlive it. The callbacks are copied
// into the connections and may be temporaries.
SourcePage::SourcePage(Options& options, std::function<void()> changed, std::function<void()> openOptions, QWidget* parent)
    : QWidget(parent), m_o(options), m_controls(options, changed), m_openDialog(openInQtDialog)
{
    auto* layout = new QVBoxLayout(this);
    addCompanyRows(*layout);
    addSourceRows(*layout, changed);
    addFormatRows(*layout);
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

// The welcome, the version, the company file and its Open and New buttons.
void SourcePage::addCompanyRows(QVBoxLayout& layout)
{
    m_welcome = new QLabel;
    QFont f = m_welcome->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    m_welcome->setFont(f);
    layout.addWidget(m_welcome);
    m_version = new QLabel;
    layout.addWidget(m_version);
    m_company = new QLabel;
    m_company->setObjectName(QStringLiteral("lblCompanyFile"));
    m_company->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout.addWidget(m_company);
    auto* companyRow = new QHBoxLayout;
    const std::pair<const QString&, const char*> companyButtons[] = {{kOpenCompanyButton, "cmdOpenCompany"},
                                                                     {kNewCompanyButton, "cmdNewCompany"}};
    // The table holds references to the captions and lives only as long as this function, so
    // nothing that runs later may keep hold of its entries.
    for (const auto& [caption, name] : companyButtons) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // Which button this is gets worked out now and captured as a bool, while m_wizard is read
        // at the click. The wizard can therefore be set after the page is built.
        connect(b, &QPushButton::clicked, this, [this, open = caption == kOpenCompanyButton] {
            if (!m_wizard)
                return;
            open ? m_wizard->cmdOpenCompany_Click() : m_wizard->cmdNewCompany_Click();
        });
        companyRow->addWidget(b);
    }
    companyRow->addStretch();
    layout.addLayout(companyRow);
}

// File or DSN, and the file name with its browse button.
void SourcePage::addSourceRows(QVBoxLayout& layout, const std::function<void()>& changed)
{
    auto* kinds = new QHBoxLayout;
    m_fileKind = new QRadioButton(QStringLiteral("File"));
    m_dsnKind = new QRadioButton(QStringLiteral("DSN"));
    kinds->addWidget(m_fileKind);
    kinds->addWidget(m_dsnKind);
    kinds->addStretch();
    layout.addLayout(kinds);
    // The two radio buttons exclude each other, so the DSN button's toggle reports a change in
    // either direction. Connecting the File button as well would run the changed callback twice
    // for one click.
    connect(m_dsnKind, &QRadioButton::toggled, this, [this, changed](bool dsn) {
        // The type is stored before the callback runs, so whatever the callback reads from the
        // options is already the new kind.
        m_o.setFileType(dsn ? 1 : 0);
        changed();
    });

    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("txtFileName"));
    m_file->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so refresh can fill the box
    // without writing back to the options.
    connect(m_file, &QLineEdit::textEdited, this, [this](const QString& t) { m_o.txtFileName = t; });
    m_fileOpen = new QPushButton(m_o.cmdFileOpenCaption);
    m_fileOpen->setObjectName(QStringLiteral("cmdFileOpen"));
    connect(m_fileOpen, &QPushButton::clicked, this, [this] { cmdFileOpen_Click(); });
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_fileOpen);
    layout.addLayout(fileRow);
}

// The sheet list lies over the two text-format lists; the page shows one or the other.
void SourcePage::addFormatRows(QVBoxLayout& layout)
{
    m_sourceHeading = new QLabel;
    m_sourceHeading->setObjectName(QStringLiteral("lblDelimiterSheet"));
    layout.addWidget(m_sourceHeading);
    auto* formatRow = new QHBoxLayout;
    m_delimiterLabel = new QLabel;
    m_delimiterLabel->setObjectName(QStringLiteral("lblDelimiter"));
    m_recordLabel = new QLabel(QStringLiteral("Record"));
    m_delimiter = m_controls.combo(&Options::cboDelimiter);
    m_record = m_controls.combo(&Options::cboNewRecChar);
    QComboBox* sheet = m_controls.combo(&Options::cboXLSheet);
    sheet->setObjectName(QStringLiteral("cboXLSheet"));
    sheet->setMinimumContentsLength(24);
    m_sheet = sheet;
    // All five widgets share one row. Hidden ones take no space in the layout, which lets refresh
    // swap the sheet list for the text-format lists just by visibility.
    for (QWidget* w : std::initializer_list<QWidget*>{m_delimiterLabel, m_delimiter, m_recordLabel, m_record, m_sheet})
        formatRow->addWidget(w);
    formatRow->addStretch();
    layout.addLayout(formatRow);
}

void SourcePage::refresh(const WindowDress& dress)
{
    m_controls.show();
    m_welcome->setText(dress.welcome);
    m_version->setText(dress.versionLabel);
    // Without the blockers, setChecked would fire the toggled handler, which would set the file
    // type and call the changed callback in the middle of a refresh.
    const QSignalBlocker a(m_fileKind), b(m_dsnKind);
    m_fileKind->setChecked(m_o.optFileType == 0);
    m_dsnKind->setChecked(m_o.optFileType == 1);
    // setText moves the cursor to the end and drops the selection and undo history, so the box is
    // left alone when the text already matches.
    if (m_file->text() != m_o.txtFileName)
        m_file->setText(m_o.txtFileName);
    m_fileOpen->setText(m_o.cmdFileOpenCaption);
    const settings::SourceLayout& l = m_o.layout;
    m_sourceHeading->setText(l.lblDelimiterSheet);
    m_delimiterLabel->setText(l.lblDelimiter);
    m_delimiter->setVisible(l.delimiterShown);
    m_recordLabel->setVisible(l.recordShown);
    m_record->setVisible(l.recordShown);
    m_sheet->setVisible(l.sheetShown);
}

bool SourcePage::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box for another window of the program (a message box, a list's popup) is not
    // leaving it.
    if (watched == m_file && event->type() == QEvent::FocusOut && m_wizard) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            m_wizard->txtFileName_LostFocus();
    }
    // The focus event is only observed, not consumed, so the line edit still handles it itself.
    return QWidget::eventFilter(watched, event);
}

// A DSN source is handed to the wizard whole. For a file, the page runs the dialog itself and
// gives the wizard only the result.
void SourcePage::cmdFileOpen_Click()
{
    if (!m_wizard)
        return;
    if (m_o.optFileType == 1) {
        m_wizard->cmdFileOpen_Click();
        return;
    }
    QStringList filters;
    // Each entry takes Qt's name filter form: the name "Text" with the patterns *.txt and *.csv
    // becomes "Text (*.txt *.csv)". Null pattern slots are skipped.
    for (const sources::BrowseFilter& f : sources::kBrowseFilters) {
        QStringList patterns;
        for (const char16_t* p : f.patterns)
            if (p)
                patterns.append(QString::fromUtf16(p));
        filters.append(QString::fromUtf16(f.name) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    int chosenFilter = 0;
    const QString chosen = m_openDialog(this, m_wizard->browseStartFolder(), filters, m_wizard->fileFilterIndex(),
                                        &chosenFilter);
    // This is called after a cancel too, then with an empty name and filter 0 from the page's own
    // dialog, so the wizard is the one to tell the cases apart.
    m_wizard->browseChosen(chosen, chosenFilter);
}

void SourcePage::showCompany(const QString& companyName, const QString& path)
{
    // An empty path means no company is open, whatever the name says. Both values go into one arg
    // call, so a company name containing "%2" is not taken for a placeholder.
    m_company->setText(path.isEmpty() ? QStringLiteral("Company file: none open")
                                      : QStringLiteral("Company file: %1 (%2)")
                                            .arg(companyName.isEmpty() ? QStringLiteral("no company name") : companyName,
                                                 QDir::toNativeSeparators(path)));
}

// Finds a widget by its object name for the four names listed; the match is exact in letter case,
// and callers must expect a null result for other names.
QWidget* SourcePage::control(const QString& name) const
{
    if (name == u"txtFileName")
        return m_file;
    if (name == u"cboTxnType")
        return m_types;
    if (name == u"cboXLSheet")
        return m_sheet;
    if (name == u"cmdFileOpen")
        return m_fileOpen;
    return nullptr;
}

} // namespace hvn::shell
