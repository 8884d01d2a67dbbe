#pragma once
// What a sale takes from its customer on file: the members a blank header cell stands for, and
// whether the customer pays the tax its lines are coded for.
#include "objlib/AppObject.h"

#include <QString>

namespace hvn::txn {

// The customer's member, else its parent's (a job without one of its own has its customer's).
[[nodiscard]] QString customerMember(objlib::AppObject& app, QString name, const char16_t* member);

// Why a US line coded with a taxable code carries no tax: its customer's own code is not
// taxable, so the package saves it untaxed. Empty when the line is taxed as coded.
[[nodiscard]] QString untaxedLineRemark(objlib::AppObject& app, const QString& customer, const QString& lineCode);

} // namespace hvn::txn
