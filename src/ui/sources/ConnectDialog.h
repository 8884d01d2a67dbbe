#pragma once
// Our own data-source prompt: the data sources the driver manager knows, a user name and a
// password. The password is handed to the connect step and never shown or kept here.
#include "sources/databases/OdbcSource.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace hvn::sources {

class ConnectDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ConnectDialog(const std::vector<DataSource>& sources, QWidget* parent = nullptr);
    [[nodiscard]] ConnectChoice choice() const;

private:
    QComboBox* m_sources = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace hvn::sources
