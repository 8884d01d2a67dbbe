#pragma once
// frmQuickBooksQuickAdd: a name and its kind; OK creates it through quickAdd and closes, a
// failure keeps the dialog open with the trimmed name.
#include "aliases/QuickAdd.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QRadioButton;

namespace hvn::aliases {

class QuickAddDialog final : public QDialog {
    Q_OBJECT
public:
    QuickAddDialog(lists::ListContext& cx, QuickAddMode mode, QWidget* parent = nullptr);
    // The name created; empty until OK succeeded.
    [[nodiscard]] const QString& added() const { return m_added; }
    QLineEdit* txtName() const { return m_name; }
    QRadioButton* option(int i) const { return m_options.at(std::size_t(i)); }
    void OKButton_Click();

private:
    lists::ListContext& m_cx;
    QuickAddMode m_mode;
    QLineEdit* m_name;
    std::array<QRadioButton*, 4> m_options{};
    QString m_added;
};

} // namespace hvn::aliases
