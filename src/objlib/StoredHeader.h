#pragma once
// A transaction's stored header read straight into its record, without building a JSON
// document first: a payment's lookup reads one header a row, and the document cost more than
// everything else of the lookup.
#include "objlib/Record.h"
#include <QByteArray>
#include <span>

namespace hvn::objlib {

// Loads the header as Record::appendJson writes it without lines ({"m":{...},"s":{...}}, scalar
// members) into a new record of the kind, as loadJson would. False, with the record in no
// defined state, for anything else (custom fields, lines, a value not of its member's type,
// text that is not such JSON): the caller then reads it with loadJson.
[[nodiscard]] bool loadStoredHeader(Record& rec, const QByteArray& json);

// Reads only some members of a stored header (indexes into the shape, `out` in the same order;
// one not stored stays null), for a reader that needs a few and no record. False where
// loadStoredHeader would be, and for a header that does not begin with its members.
[[nodiscard]] bool readStoredMembers(const ShapeDef& shape, const QByteArray& json, std::span<const int> wanted,
                                     std::span<Value> out);

} // namespace hvn::objlib
