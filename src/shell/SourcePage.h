#pragma once
// Wizard page 0: the source, its text format, the import type and the Options button.
#include "settings/OptionControlsWidget.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace hvn::shell {

struct WindowDress;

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

private:
    settings::Options& m_o;
    settings::OptionControls m_controls;
    QLabel* m_welcome = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_company = nullptr;
    QRadioButton* m_fileKind = nullptr;
    QRadioButton* m_dsnKind = nullptr;
    QLineEdit* m_file = nullptr;
    QWidget* m_types = nullptr;
    QWidget* m_textFormat = nullptr;
};

} // namespace hvn::shell
