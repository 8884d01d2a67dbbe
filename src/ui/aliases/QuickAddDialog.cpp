/*
 * Asks for a name and one of four kinds, then creates the entry through quickAdd. OK closes the
 * dialog only when a name comes back, and that name is then kept in m_added for the opener. After
 * a blank or failed attempt the dialog stays up for another try.
 */
#include "ui/aliases/QuickAddDialog.h"
#include "core/Text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace hvn::aliases {

QuickAddDialog::QuickAddDialog(lists::ListContext& cx, QuickAddMode mode, QWidget* parent)
    : QDialog(parent), m_cx(cx), m_mode(mode), m_name(new QLineEdit)
{
    setWindowTitle(mode == QuickAddMode::Account ? QStringLiteral("Add New Account") : QStringLiteral("Add New Payee"));
    // A fixed-size dialog: a title and a close button, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    const QStringList captions = quickAddCaptions(mode);
    for (int i = 0; i < 4; ++i) {
        m_options[std::size_t(i)] = new QRadioButton(captions[i]);
        m_options[std::size_t(i)]->setObjectName(QStringLiteral("optNameType%1").arg(i));
        // Fills downwards: options 0 and 1 take rows 0 and 1 of the first column, options 2 and 3
        // those of the second.
        grid->addWidget(m_options[std::size_t(i)], i % 2, i / 2);
    }
    // One button is checked from the start, so OK has a kind to work with even if the user touches
    // none.
    m_options[0]->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("Name")), 2, 0, 1, 2);
    m_name->setObjectName(QStringLiteral("txtName"));
    grid->addWidget(m_name, 3, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    ok->setObjectName(QStringLiteral("OKButton"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    ok->setDefault(true);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    connect(ok, &QPushButton::clicked, this, &QuickAddDialog::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_name, m_options[0]);
    m_name->setFocus();
    // Wide enough for the whole title beside the close button, whatever the font.
    m_name->setMinimumWidth(std::max(241, fontMetrics().horizontalAdvance(windowTitle()) + 96));
    // The layout holds the dialog at its size hint, so the minimum width set above decides how
    // wide it gets.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void QuickAddDialog::OKButton_Click()
{
    int option = 0;
    for (int i = 0; i < 4; ++i)
        if (m_options[std::size_t(i)]->isChecked()) {
            option = i;
            break;
        }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QuickAddResult r = quickAdd(m_cx, m_mode, option, m_name->text());
    QApplication::restoreOverrideCursor();
    if (r.blank) {
        m_name->setFocus();
        return;
    }
    // An empty result name means nothing was created: the typed text is put back trimmed and
    // m_added stays empty.
    m_name->setText(r.name.isEmpty() ? core::trim(m_name->text()) : r.name);
    if (r.name.isEmpty())
        return;
    m_added = r.name;
    accept();
}

} // namespace hvn::aliases
