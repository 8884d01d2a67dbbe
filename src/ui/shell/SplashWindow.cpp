/*
 * Builds a small white start-up window with a bold text, a line below it and a progress bar. The
 * bar stays hidden until advance is first called; the caller drives it, as the window has no
 * timer.
 */
#include "ui/shell/SplashWindow.h"
#include "app/Edition.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace hvn::shell {

SplashWindow::SplashWindow(const Edition& edition, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(edition.productFolderName);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    m_processing = new QLabel(edition.splashText, this);
    QFont bold = m_processing->font();
    bold.setBold(true);
    m_processing->setFont(bold);
    layout->addWidget(m_processing);
    layout->addWidget(
        new QLabel(QStringLiteral("The fastest, easiest and most powerful way to import data into QuickBooks"), this));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setVisible(false);
    layout->addWidget(m_bar);
    resize(460, 160);
    // The size is set before this, because centring subtracts the middle of the window's own
    // rectangle.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void SplashWindow::advance(int by)
{
    m_bar->setVisible(true);
    // QProgressBar ignores values outside its range: at 95 a step of 10 would leave it at 95
    // without the cap.
    m_bar->setValue(std::min(100, m_bar->value() + by));
    // Draws at once, without waiting for the event loop.
    m_bar->repaint();
}

QString SplashWindow::processingText() const
{
    return m_processing->text();
}

} // namespace hvn::shell
