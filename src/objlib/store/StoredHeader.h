#pragma once
// A transaction's stored header read straight into its record, without building a JSON
// document first: a payment's lookup reads one header a row, and the document cost more than
// everything else of the lookup.
#include "objlib/records/Record.h"
#include <QByteArray>
#include <span>

namespace hvn::objlib {

// Loads the header as Record::appendJson writes it without lines ({"m":{...},"s":{...}}, scalar
// members) into a new record of the kind, as loadJson would. False, with the record in no
// defined state, for anything else (custom fields, lines, a value not of its member's type,
// text that is not such JSON): the caller then reads it with loadJson.
[[nodiscard]] bool loadStoredHeader(Record& rec, const QByteArray& json);

// Reads only some members of a stored header or list record (indexes into the shape, `out` in
// the same order; one not stored stays null), for a reader that needs a few and no record; the
// others are read past unconverted. False for text that does not begin with its members, or a
// member asked for whose value loadStoredHeader would refuse: the caller then decodes the record.
[[nodiscard]] bool readStoredMembers(const ShapeDef& shape, const QByteArray& json, std::span<const int> wanted,
                                     std::span<Value> out);

// The stored header with some of its members set to new values, each other byte as it was:
// a member stored already keeps its place, one not stored yet is added at the end of the
// members, as SQLite's json_set writes them. Empty for a header that does not begin with its
// members, which the caller then sets through the engine.
[[nodiscard]] QByteArray withStoredMembers(const ShapeDef& shape, const QByteArray& json, std::span<const int> members,
                                           std::span<const Value> values);

} // namespace hvn::objlib
