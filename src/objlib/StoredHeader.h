#pragma once
// A transaction's stored header read straight into its record, without building a JSON
// document first: a payment's lookup reads one header a row, and the document cost more than
// everything else of the lookup.
#include "objlib/Record.h"
#include <QByteArray>

namespace hvn::objlib {

// Loads the header as Record::appendJson writes it without lines ({"m":{...},"s":{...}}, scalar
// members) into a new record of the kind, as loadJson would. False, with the record in no
// defined state, for anything else (custom fields, lines, a value not of its member's type,
// text that is not such JSON): the caller then reads it with loadJson.
[[nodiscard]] bool loadStoredHeader(Record& rec, const QByteArray& json);

} // namespace hvn::objlib
