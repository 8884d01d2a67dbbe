#pragma once
// The rules that keep the options consistent: a box set by a click, by the restore or by a
// switch unticks and disables the boxes it excludes, and enables them again when unticked.
#include "settings/Options.h"

namespace hvn::settings {

inline const QString kIgnoreDupsQuestion = QStringLiteral(
    "Checking this option will greatly increase the time to import a file since each transaction is checked "
    "against QuickBooks before importing. If checking for existing transaction reference numbers is not "
    "required for importing, it is recommended to not select this option. Continue setting this option?");
inline const QString kDeleteDupsQuestion = QStringLiteral(
    "Checking this option will greatly increase the time to import a file since each transaction is checked "
    "against QuickBooks before importing. Links to any transaction that is deleted will also be deleted. "
    "Continue setting this option?");
inline const QString kCreditCardRefused = QStringLiteral(
    "QuickBooks is not allowing access to credit card information for this integrated application.\r\n\r\n"
    "To changes this setting: In QuickBooks, click Edit/Preferences/Integrated Applications and set this "
    "option for the Corvane Vadazudevi application. You will need to restart Halvern after changing this "
    "setting.");

// Runs the rule of a box whose state has just changed (boxes without a rule do nothing).
void runBoxRule(Options& o, CheckBox Options::*box);

} // namespace hvn::settings
