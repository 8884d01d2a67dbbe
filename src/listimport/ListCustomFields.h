#pragma once
// The custom-field values of one mapped row, written into the list record a list import has
// just saved: the row's non-blank "cfc-", "cfv-", "cfe-" or "cfi-" cells, cut to 30 characters,
// saved once more with the record.
#include "core/Grid.h"
#include "mapping/CompanyTables.h"
#include "objlib/AppObject.h"

#include <QString>

namespace hvn::listimport {

struct CustomFieldsResult {
    bool ok = true;
    QString error; // why the values were not stored
};

// WriteListCustomFields: nothing happens for an import type without list custom fields, for a
// name the list does not hold, or for an item of a kind without custom fields. A failure is
// answered, never shown: the caller logs it on the row.
[[nodiscard]] CustomFieldsResult WriteListCustomFields(objlib::AppObject& app, const mapping::CustomFieldNames& names,
                                                       const QString& importType, const core::Grid& fg3, int row,
                                                       const QString& fullName);

} // namespace hvn::listimport
