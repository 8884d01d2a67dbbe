/*
 * Shows a fixed-size dialog with edition and version texts, facts about the machine, live memory
 * figures and links. The constructor fills one grid from top to bottom through three helpers that
 * share a row counter, then starts a timer that rewrites the four memory rows every second.
 * cmdAbout_Click() is the way in: it gathers the facts, runs the dialog modally and reports an
 * exception through the prompter. Links and the update button end in openLink().
 */
#include "ui/shell/AboutWindow.h"

#include "app/Edition.h"
#include "app/Version.h"
#include "core/Prompter.h"
#include "shell/Links.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <exception>

namespace hvn::shell {
namespace {

QFrame* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The "#" target is a dummy: the label does not open links itself, so a click just emits
// linkActivated, and the handler connected in addLinkRows() picks the address. The text is escaped
// so that characters such as & or < in it are not read as markup.
QLabel* link(const QString& name, const QString& text)
{
    auto* l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#00008b\">%1</a>").arg(text.toHtmlEscaped()));
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

// The object name lets a row be found by name later; the dialog is the parent and deletes it.
QLabel* AboutWindow::row(const QString& name, const QString& text)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
}

AboutWindow::AboutWindow(const app::Edition& edition, const QIcon& icon, const SystemFacts& facts, MemoryReader memory,
                         core::Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_HomeURLText(edition.webSite),
      m_EMailURLText(edition.supportEmail),
      m_serverEdition(edition.serverEdition),
      m_memory(std::move(memory)),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmAbout"));
    const AboutTexts texts = aboutTexts(edition);
    setWindowTitle(texts.caption);
    auto* g = new QGridLayout(this);
    // Ties the dialog to the grid's size hint, so it follows longer texts but cannot be resized by
    // the user.
    g->setSizeConstraint(QLayout::SetFixedSize);
    // Each helper takes r by reference and leaves it at the next free row, so the order of the
    // calls is the order on screen. The title part uses rows 0 to 3, the machine part 4 to 17, and
    // the links start at 18.
    int r = 0;
    addTitleRows(*g, r, texts, icon);
    addMachineRows(*g, r, facts);
    addLinkRows(*g, r, texts);
    // The first tick comes a second after the load; the rows show their design texts till then.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &AboutWindow::FSR_Check_Timer);
    m_timer->start();
}

void AboutWindow::addTitleRows(QGridLayout& g, int& r, const AboutTexts& texts, const QIcon& icon)
{
    auto* iconBox = row(QStringLiteral("picIcon"), QString());
    if (!icon.isNull())
        iconBox->setPixmap(icon.pixmap(32, 32));
    // The icon spans two rows in column 0, beside the name and the version. r is not advanced
    // here, so the name starts on the same row.
    g.addWidget(iconBox, r, 0, 2, 1, Qt::AlignTop);
    QLabel* name = row(QStringLiteral("NameLabel"), texts.nameRow);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    name->setFont(big);
    g.addWidget(name, r++, 1, 1, 2);
    g.addWidget(
        row(QStringLiteral("lblVersion"), versionRowText(app::kVersionMajor, app::kVersionMinor, app::kVersionRevision)),
        r++, 1, 1, 2);
    QLabel* legal = row(QStringLiteral("lblLegal"), app::kLegalCopyright);
    // A hidden notice still uses up its row number, so the rows below are numbered alike either
    // way.
    legal->setVisible(texts.legalNoticeShown);
    g.addWidget(legal, r++, 1, 1, 2);
    g.addWidget(separator(), r++, 0, 1, 3);
}

void AboutWindow::addMachineRows(QGridLayout& g, int& r, const SystemFacts& facts)
{
    // Captures r by reference, so each call moves the caller's counter on by one.
    const auto wide = [&](const QString& name, const QString& text) { g.addWidget(row(name, text), r++, 0, 1, 3); };
    wide(QStringLiteral("lblComputer"), QStringLiteral("Computer Name: ") + facts.computerName);
    g.addWidget(separator(), r++, 0, 1, 3);
    // Facts that could be absent fall back to a fixed caption, so the row is never blank for lack
    // of a value.
    wide(QStringLiteral("lblUser"), facts.owner.value_or(QStringLiteral("User Name")));
    wide(QStringLiteral("lblCompany"), facts.organisation.value_or(QStringLiteral("Company Name")));
    g.addWidget(separator(), r++, 0, 1, 3);
    wide(QStringLiteral("lblWindowsType"), facts.osName.value_or(QStringLiteral("Windows Type")));
    // Version and build share a row: r stays put here and advances with the build label in column
    // 2.
    g.addWidget(row(QStringLiteral("lblWindowsVersion"), facts.osVersion), r, 0, 1, 2);
    g.addWidget(row(QStringLiteral("lblBuild"), facts.osBuild), r++, 2);
    g.addWidget(separator(), r++, 0, 1, 3);
    // Caption in columns 0 and 1, value in column 2. The value label is returned so that the
    // memory rows can be kept for the timer; the processor row never changes, so its result is
    // dropped.
    const auto pair = [&](const QString& caption, const QString& name, const QString& text) {
        g.addWidget(new QLabel(caption, this), r, 0, 1, 2);
        QLabel* value = row(name, text);
        g.addWidget(value, r++, 2);
        return value;
    };
    pair(QStringLiteral("CPU Type:"), QStringLiteral("lblCpu"), facts.processor);
    m_physical = pair(QStringLiteral("Physical Memory:"), QStringLiteral("lblPhysical"), QStringLiteral("Free Physical"));
    m_paging = pair(QStringLiteral("Paging Memory:"), QStringLiteral("lblPaging"), QStringLiteral("Free Paging"));
    m_virtual = pair(QStringLiteral("Virtual Memory:"), QStringLiteral("lblVirtual"), QStringLiteral("Free Virtual"));
    m_load = pair(QStringLiteral("System Memory Load:"), QStringLiteral("lblLoad"), QStringLiteral("%  in Use"));
    g.addWidget(separator(), r++, 0, 1, 3);
}

void AboutWindow::addLinkRows(QGridLayout& g, int& r, const AboutTexts& texts)
{
    QLabel* web = link(QStringLiteral("Label7"), m_HomeURLText);
    QLabel* mail = link(QStringLiteral("Label1"), m_EMailURLText);
    g.addWidget(new QLabel(QStringLiteral("Company Web Site"), this), r, 0, 1, 2);
    g.addWidget(web, r++, 2);
    g.addWidget(new QLabel(QStringLiteral("E-Mail Address"), this), r, 0, 1, 2);
    g.addWidget(mail, r++, 2);
    g.addWidget(separator(), r++, 0, 1, 3);
    auto* update = new QPushButton(QStringLiteral("Check for Updates"), this);
    update->setObjectName(QStringLiteral("cmdUpdate"));
    update->setVisible(texts.updateVisible);
    // In a dialog, push buttons are auto-default and would take over the Enter key when focused;
    // this leaves Enter with OK.
    update->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("CommandOK"));
    ok->setDefault(true);
    g.addWidget(update, r, 0, 1, 2, Qt::AlignLeft);
    g.addWidget(ok, r, 2, Qt::AlignRight);
    connect(web, &QLabel::linkActivated, this, [this] { Label7_Click(); });
    connect(mail, &QLabel::linkActivated, this, [this] { Label1_Click(); });
    connect(update, &QPushButton::clicked, this, &AboutWindow::cmdUpdate_Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The dialog lives on the stack inside the try block, so it is already gone when the handler
// reports the error. Without a parent it gets an empty icon, which addTitleRows() skips.
void AboutWindow::cmdAbout_Click(const app::Edition& edition, core::Prompter& prompter, QWidget* parent)
{
    try {
        AboutWindow w(edition, parent ? parent->windowIcon() : QIcon(), readSystemFacts(), readMemoryFacts, prompter,
                      parent);
        w.exec();
    } catch (const std::exception& e) {
        prompter.ask(
            core::errorReport(QStringLiteral("Error in frmVizad: Sub cmdAbout_Click"), 1, QString::fromUtf8(e.what()), 5));
    }
}

// Runs on each timer tick. With no reader set it shows the texts for a default MemoryFacts instead
// of failing.
void AboutWindow::FSR_Check_Timer()
{
    const MemoryFacts m = m_memory ? m_memory() : MemoryFacts{};
    m_physical->setText(memoryFreeText(m.physicalFree));
    m_paging->setText(pagingFreeText(m));
    m_virtual->setText(memoryFreeText(m.virtualFree));
    m_load->setText(memoryLoadText(m.load));
}

void AboutWindow::Label7_Click()
{
    openLink(QUrl(m_HomeURLText));
}

void AboutWindow::Label1_Click()
{
    openLink(QUrl(QStringLiteral("mailto:") + m_EMailURLText));
}

// Override cursors stack, so each set needs one restore on both paths. In the handler the restore
// comes before the prompt, or the message would appear under a wait cursor.
void AboutWindow::cmdUpdate_Click()
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        openLink(QUrl(updateAddress(m_serverEdition, app::kVersionMajor, app::kVersionMinor, app::kVersionRevision)));
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        m_prompter.ask(
            core::errorReport(QStringLiteral("Error in frmAbout: Sub cmdUpdate_Click"), 2, QString::fromUtf8(e.what()), 5));
    }
}

} // namespace hvn::shell
