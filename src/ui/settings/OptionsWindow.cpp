/*
 * Builds three tabs of options over one Options model, with Help, Cancel and Save handed to the
 * owner's callbacks. A click on a check box or list goes through OptionControls into the model,
 * then to the owner's changed callback, and then refresh() copies the whole model back to the
 * screen. That round trip shows whatever the model altered in other options as a result. The
 * file-structure buttons and the current tab are wired by hand and write straight to the model
 * without it.
 */
#include "ui/settings/OptionsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hvn::settings {
namespace {

QLabel* heading(const QString& text)
{
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Word wrap lets the long explanations fold to the width of the tab instead of forcing the window
// wider.
QLabel* note(const QString& text)
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

} // namespace

OptionsWindow::OptionsWindow(Options& options, Actions actions, QWidget* parent)
    : QWidget(parent), m_o(options), m_actions(std::move(actions)), m_controls(options, [this] {
          // The owner's callback runs before refresh(), so anything it changes in the model is on
          // screen as well. The refresh does not start another round, because show() blocks the
          // signals of the boxes and lists it sets.
          if (m_actions.changed)
              m_actions.changed();
          refresh();
      })
{
    setObjectName(QStringLiteral("fraOptions"));
    // The order of the addTab() calls fixes the meaning of tabOptions: 0 is Basic, 1 is Advanced,
    // 2 is e-Commerce. Each builder returns a widget without a parent, and the tab widget takes
    // ownership of it.
    m_tabs = new QTabWidget;
    m_tabs->addTab(basicTab(), QStringLiteral("Basic"));
    m_tabs->addTab(advancedTab(), QStringLiteral("Advanced"));
    m_tabs->addTab(ecomTab(), QStringLiteral("e-Commerce"));
    // Connected after the tabs are added on purpose of order: adding the first tab makes it
    // current and emits index 0, which would overwrite the tab stored in the model before
    // refresh() could select it.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { m_o.tabOptions = i; });

    auto* help = new QPushButton(QStringLiteral("&Help"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    auto* save = new QPushButton(QStringLiteral("&Save"));
    // Each of the three actions may be left empty; calling an empty std::function would throw,
    // hence the test before each call.
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_actions.help)
            m_actions.help();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_actions.cancel)
            m_actions.cancel();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        if (m_actions.save)
            m_actions.save();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // Needs the members set by all three tab builders, so it can run no earlier than this.
    refresh();
}

// Fills the first tab from top to bottom. Apart from m_autoAssign, the boxes need no member here,
// as m_controls keeps the pointers it needs to update them.
QWidget* OptionsWindow::basicTab()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    OptionControls& c = m_controls;
    const QString tip = QStringLiteral("See the help file (F1) before selecting this option");
    l->addWidget(heading(QStringLiteral("Customer Transaction Options")));
    QCheckBox* cust = c.check(
        &Options::chkCustAcctNoMap,
        QStringLiteral("Lookup Customer Name in QuickBooks when Account Number is Mapped to Customer Field"));
    cust->setToolTip(tip);
    l->addWidget(cust);
    l->addWidget(c.check(&Options::chkPriceLevels, QStringLiteral("Use Customer Price Levels on Sales Transactions")));
    l->addWidget(c.check(&Options::chkEnableCCFields, QStringLiteral("Enable Credit Card Fields")));
    l->addWidget(heading(QStringLiteral("Vendor Transaction Options")));
    QCheckBox* vend = c.check(
        &Options::chkVendAcctNoMap,
        QStringLiteral("Lookup Vendor Name in QuickBooks when Account Number is Mapped to Vendor Field"));
    vend->setToolTip(tip);
    l->addWidget(vend);
    l->addWidget(heading(QStringLiteral("Transaction Reference Numbers")));
    // The caption comes from the model rather than from a literal, and refresh() sets it again, so
    // the box is kept in a member.
    m_autoAssign = c.check(&Options::chkQBInvoiceAssign, m_o.chkQBInvoiceAssignCaption);
    l->addWidget(m_autoAssign);
    l->addWidget(heading(QStringLiteral("List Items")));
    l->addWidget(
        c.check(&Options::chkListUpdate, QStringLiteral("Do not update addresses on existing QuickBooks List Items")));
    l->addWidget(c.check(&Options::chkNoAddCustomers, QStringLiteral("Do not add new customers to QuickBooks")));
    l->addWidget(c.check(&Options::chkNoAddVendors, QStringLiteral("Do not add new vendors to QuickBooks")));
    l->addWidget(c.check(&Options::chkNoAddItems, QStringLiteral("Do not add new items to QuickBooks")));
    l->addWidget(c.check(&Options::chkNoAddAccounts, QStringLiteral("Do not add new accounts to QuickBooks")));
    l->addWidget(c.check(&Options::chkNoAddEmployees, QStringLiteral("Do not add new employees to QuickBooks")));
    l->addWidget(heading(QStringLiteral("Import Options")));
    l->addWidget(c.check(
        &Options::chkValidate,
        QStringLiteral("Validate file before importing - attempts to first save each transaction (catches most errors)")));
    l->addWidget(c.check(&Options::chkTruncate,
                         QStringLiteral("Truncate import field data that exceeds maximum length allowed by QuickBooks")));
    l->addWidget(
        c.check(&Options::chkClearTxnAddr, QStringLiteral("Clear Transaction Bill to/Ship to Address when importing")));
    l->addWidget(c.check(
        &Options::chkIgnoreDups,
        QStringLiteral("Skip transactions with matching reference numbers (i.e. Invoice #, Check #) in QuickBooks")));
    l->addWidget(c.check(
        &Options::chkDeleteDups,
        QStringLiteral("Replace transactions with matching reference numbers (i.e. Invoice #, Check #) in QuickBooks")));
    l->addWidget(c.check(
        &Options::chkExceptionFile,
        QStringLiteral("Generate Transaction Log - outputs all processed and failed transactions to a log window ")));
    l->addStretch();
    return w;
}

// Fills the second tab, where two of the boxes have a list beside them. Those two boxes are kept
// in members so that control() can hand them out.
QWidget* OptionsWindow::advancedTab()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    OptionControls& c = m_controls;
    // Puts a box and its list on one line; the stretch of 1 gives the spare width to the list. The
    // row has no parent until addLayout() takes it.
    const auto withCombo = [](QCheckBox* box, QComboBox* combo) {
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(combo, 1);
        return row;
    };
    l->addWidget(heading(QStringLiteral("Custom Fields")));
    l->addWidget(
        c.check(&Options::chkCustomFields, QStringLiteral("Enable custom fields defined in the QuickBooks company file")));
    l->addWidget(heading(QStringLiteral("General Ledger Accounts")));
    l->addWidget(c.check(&Options::chkAcctXRef, QStringLiteral("Cross reference account description for Account name")));
    l->addWidget(heading(QStringLiteral("Bills")));
    l->addWidget(c.check(&Options::chkBillColRow, QStringLiteral("Enable columns as rows for bills")));
    l->addWidget(heading(QStringLiteral("Checks")));
    l->addWidget(c.check(&Options::chkCheckColRow, QStringLiteral("Enable columns as rows for checks")));
    l->addWidget(heading(QStringLiteral("Items")));
    m_itemXRef = c.check(&Options::chkItemXRef, QStringLiteral("Cross reference item custom field value for item name"));
    l->addLayout(withCombo(m_itemXRef, c.combo(&Options::cboItemXRef)));
    l->addWidget(heading(QStringLiteral("Sales Transactions")));
    l->addWidget(
        c.check(&Options::chkCust_Company,
                QStringLiteral("Add Customer Company Name, Customer Type and Customer Resale No to sales transactions")));
    l->addWidget(heading(QStringLiteral("Journal Entries")));
    l->addWidget(c.check(&Options::chkJE_DebitCredit,
                         QStringLiteral("Specify a single column for Debit/Credit instead of separate columns")));
    m_offset = c.check(&Options::chkJE_Offset_Account, QStringLiteral("Journal Offset Account - Out of balance posted to"));
    l->addLayout(withCombo(m_offset, c.combo(&Options::cboJE_Offset_Account)));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    l->addWidget(line);
    l->addWidget(heading(QStringLiteral("Technical Support Troubleshooting Log File")));
    l->addWidget(
        c.check(&Options::chkLog_Error,
                QStringLiteral("Output all communications with QuickBooks to XML log file (use for diagnostics only)")));
    l->addStretch();
    return w;
}

// Fills the third tab: the main switch, and below it a group that refresh() enables or disables as
// the model says. The radio buttons bypass OptionControls, which has no kind for them.
QWidget* OptionsWindow::ecomTab()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->addWidget(heading(QStringLiteral("e-Commerce Features")));
    l->addWidget(m_controls.check(&Options::chkEcom, QStringLiteral("Enable HVN e-Commerce Features")));
    l->addWidget(note(QStringLiteral(
        "Checking the box above adds the following additional fields to sales transaction types: Shipping, Handling, Discount and Sales Tax.")));
    m_structure = new QGroupBox(QStringLiteral("Import File Structure"));
    auto* s = new QVBoxLayout(m_structure);
    QLabel* red = note(QStringLiteral("Check Enable HVN e-Commerce Edition Features box above to enable this section"));
    red->setStyleSheet(QStringLiteral("color: red"));
    s->addWidget(red);
    // Both buttons end up with the group box as parent, and Qt makes radio buttons with the same
    // parent exclusive, so no button group is needed.
    m_rows = new QRadioButton(QStringLiteral("Separate rows (records) for each item sold"));
    m_columns = new QRadioButton(QStringLiteral("Separate columns (fields) for each item sold"));
    s->addWidget(m_rows);
    s->addWidget(note(QStringLiteral(
        "There can be multiple rows per order. Each line of an order occurs on a separate row. There is only one field for an item.")));
    s->addWidget(m_columns);
    s->addWidget(note(QStringLiteral(
        "There is only one row per order. If an order has multiple items, they are specified in additional fields (Item1, Item2, Item3, etc.)")));
    // A switch fires toggled on both buttons, and the test lets just the newly checked one write.
    // Going from rows to columns, m_rows reports false and is ignored, while m_columns reports
    // true and stores 1, whichever signal comes first.
    connect(m_rows, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_o.optFileStructure = 0;
    });
    connect(m_columns, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_o.optFileStructure = 1;
    });
    l->addWidget(m_structure);
    l->addStretch();
    return w;
}

// Copies the model to every control that can change, including the parts OptionControls does not
// know. It reads the model and writes nothing back, so it can be called at any time after
// construction.
void OptionsWindow::refresh()
{
    m_controls.show();
    m_autoAssign->setText(m_o.chkQBInvoiceAssignCaption);
    m_structure->setEnabled(m_o.fraFileStructureEnabled);
    // The blockers last to the end of the function and keep the handlers from writing to the model
    // while it is being shown.
    const QSignalBlocker a(m_rows), b(m_columns);
    // Qt refuses to uncheck the checked button of an exclusive pair, so it is the call passing
    // true that moves the mark. With a change from 0 to 1, the first call has no effect and the
    // second checks m_columns and clears m_rows.
    m_rows->setChecked(m_o.optFileStructure == 0);
    m_columns->setChecked(m_o.optFileStructure == 1);
    const QSignalBlocker t(m_tabs);
    m_tabs->setCurrentIndex(m_o.tabOptions);
}

// Knows two names, both of boxes on the Advanced tab, and gives nullptr for any other, so the
// caller must test the result. It does not switch tabs; a caller that wants the box visible has to
// select its tab through tabs() or the model.
QWidget* OptionsWindow::control(const QString& name) const
{
    if (name == u"chkItemXRef")
        return m_itemXRef;
    if (name == u"chkJE_Offset_Account")
        return m_offset;
    return nullptr;
}

} // namespace hvn::settings
