// The notification-area icon: present only where a notification area exists.
#include "batch/BatchTray.h"
#include "support/QStringPrint.h"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

TEST(BatchTray, ShowsItsTooltipWhereATrayExistsAndNothingElsewhere)
{
    BatchTray tray;
    const bool tray_exists = QSystemTrayIcon::isSystemTrayAvailable();
    EXPECT_EQ(tray.shown(), tray_exists);
    EXPECT_EQ(tray.tooltip(), tray_exists ? kTrayTooltip : QString());
    EXPECT_EQ(kTrayTooltip, u"HVN 5.0 - AutoRun In Progress..");
    tray.remove();
    EXPECT_FALSE(tray.shown());
    tray.remove(); // a second removal (failure after failure) is harmless
}

} // namespace
} // namespace hvn::batch
