/*
 * Shows a tray icon for as long as the object lives or until remove; without a tray area m_icon
 * stays null and the other methods allow for that.
 */
#include "ui/batch/BatchTray.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

namespace hvn::batch {

BatchTray::BatchTray(QObject* parent, AreaCheck areaExists) : QObject(parent)
{
    if (!(areaExists ? areaExists() : QSystemTrayIcon::isSystemTrayAvailable()))
        return;
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(kTrayTooltip);
    m_icon->show();
}

BatchTray::~BatchTray() = default;

void BatchTray::remove()
{
    if (m_icon)
        m_icon->hide();
    delete m_icon;
    // Cleared so that a second remove, shown and tooltip find no icon.
    m_icon = nullptr;
}

bool BatchTray::shown() const
{
    return m_icon && m_icon->isVisible();
}

QString BatchTray::tooltip() const
{
    return m_icon ? m_icon->toolTip() : QString();
}

} // namespace hvn::batch
