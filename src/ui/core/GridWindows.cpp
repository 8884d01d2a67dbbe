#include "ui/core/GridWindows.h"
#include "ui/core/GridTableWidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVariant>

namespace hvn::core {
namespace {

constexpr char kCommitsFirst[] = "hvnCommitsFirst";

// The close box and Alt+F4 close the window without a button.
class CloseCommitter final : public QObject {
public:
    explicit CloseCommitter(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            commitOpenEditors(static_cast<QWidget*>(watched));
        return false;
    }
};

QStringList& unlisted()
{
    static QStringList names;
    return names;
}

} // namespace

const QStringList& gridWindows()
{
    static const QStringList names{QStringLiteral("frmVizad"), QStringLiteral("frmGridZoom"), QStringLiteral("frmAliases")};
    return names;
}

QStringList unlistedGridWindows()
{
    return unlisted();
}

void noteGridShown(const QWidget* window)
{
    const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    if (!gridWindows().contains(name) && !unlisted().contains(name))
        unlisted().append(name);
}

void commitOpenEditors(QWidget* window)
{
    for (EditingTableView* view : window->findChildren<EditingTableView*>())
        view->commitOpenEditor();
}

void commitBeforeButtons(QWidget* window)
{
    if (!window->findChild<CloseCommitter*>(QString(), Qt::FindDirectChildrenOnly))
        new CloseCommitter(window);
    // Pressed comes before clicked whether the button is clicked, keyed or pressed by its Alt key.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->property(kCommitsFirst).toBool())
            continue;
        b->setProperty(kCommitsFirst, true);
        QObject::connect(b, &QAbstractButton::pressed, window, [window] { commitOpenEditors(window); });
    }
}

} // namespace hvn::core
