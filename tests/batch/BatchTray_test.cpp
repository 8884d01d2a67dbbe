// The notification-area icon: present only where a notification area exists, with its
// tooltip, and gone once a failed run removes it.
#include "ui/batch/BatchTray.h"
#include "support/QStringPrint.h"

#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

TEST(BatchTray, ShowsItsTooltipUntilAFailureRemovesIt)
{
    BatchTray tray(nullptr, [] { return true; });
    EXPECT_TRUE(tray.shown());
    EXPECT_EQ(tray.tooltip(), u"HVN 5.0 - AutoRun In Progress..");
    tray.remove();
    EXPECT_FALSE(tray.shown());
    EXPECT_EQ(tray.tooltip(), QString());
    tray.remove(); // a second removal (failure after failure) is harmless
    EXPECT_FALSE(tray.shown());
}

TEST(BatchTray, ShowsNothingWithoutANotificationArea)
{
    BatchTray tray(nullptr, [] { return false; });
    EXPECT_FALSE(tray.shown());
    EXPECT_EQ(tray.tooltip(), QString());
}

} // namespace
} // namespace hvn::batch
