/*
 * Asks for a data source, a user and a password. The caller passes in the list of sources, runs
 * the dialog and reads choice once it has been accepted; the dialog itself opens no connection.
 */
#include "ui/sources/ConnectDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace hvn::sources {

ConnectDialog::ConnectDialog(const std::vector<DataSource>& sources, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Data Source"));
    auto* form = new QFormLayout(this);
    m_sources = new QComboBox;
    m_sources->setObjectName(QStringLiteral("cboDataSource"));
    // The list shows name and driver, while the bare name travels as item data: "Sales | SQLite"
    // is shown, and choice returns "Sales".
    for (const DataSource& s : sources)
        m_sources->addItem(s.name + QStringLiteral(" | ") + s.driver, s.name);
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("txtUser"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Data source:"), m_sources);
    form->addRow(QStringLiteral("User:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    if (sources.empty())
        form->addRow(new QLabel(QStringLiteral("No ODBC data sources are defined on this machine.")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // With no sources Ok is disabled, since currentData would then give an empty name; the user
    // can only cancel.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!sources.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ConnectChoice ConnectDialog::choice() const
{
    return ConnectChoice{m_sources->currentData().toString(), m_user->text(), m_password->text()};
}

} // namespace hvn::sources
