#pragma once
// The notification-area icon of a hidden batch run: shown from before the wizard loads until
// the run fails or the program ends. It has no menu and answers no click. Where the desktop
// has no notification area nothing is shown and the run goes on.
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace hvn::batch {

inline const QString kTrayTooltip = QStringLiteral("HVN 5.0 - AutoRun In Progress..");

class BatchTray final : public QObject {
    Q_OBJECT
public:
    // Whether the desktop has a notification area; tests put their own answer.
    using AreaCheck = bool (*)();
    // Shows the icon at once when a notification area exists.
    explicit BatchTray(QObject* parent = nullptr, AreaCheck areaExists = nullptr);
    ~BatchTray() override;

    // Takes the icon away (a failed run, before its window and box appear).
    void remove();
    [[nodiscard]] bool shown() const;
    [[nodiscard]] QString tooltip() const;

private:
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace hvn::batch
