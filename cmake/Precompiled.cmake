# Headers parsed once per target instead of once per file. Only outside headers belong here:
# a header of ours would rebuild every file at each change.
set(HVN_PCH_CORE
  <QString> <QStringList> <QList> <QHash> <QMap> <QSet> <QVariant> <QObject> <QByteArray>
  <QFile> <QFileInfo> <QDir> <QDate> <QDateTime> <QLocale> <QRegularExpression> <QTextStream>
  <QJsonDocument> <QJsonObject> <QJsonArray> <QUrl> <QProcess> <QTemporaryDir>
  <algorithm> <array> <functional> <map> <memory> <optional> <span> <string> <vector>)
# The windows: widgets, never in hvnengine.
set(HVN_PCH_UI
  <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QComboBox> <QCheckBox>
  <QLineEdit> <QTableView> <QHeaderView> <QVBoxLayout> <QHBoxLayout> <QGridLayout>
  <QFileDialog> <QMessageBox> <QMainWindow> <QStackedWidget> <QTabWidget> <QGroupBox>)
set(HVN_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
