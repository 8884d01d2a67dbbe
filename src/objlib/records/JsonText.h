#pragma once
// Compact JSON text of stored records, written straight into the bytes SQLite binds: the same
// text QJsonDocument's compact form gives (keys in its order, its escapes and number forms),
// without building a document for every row.
#include "objlib/records/Value.h"
#include <QByteArray>
#include <QStringView>

namespace hvn::objlib::json {

// The bytes at the end: a plain resize and copy, cheaper than QByteArray's general insert.
void appendBytes(QByteArray& out, const char* bytes, qsizetype n);
// The quoted, escaped string.
void appendString(QByteArray& out, QStringView s);
// A finite number in the shortest form that reads back as it, as QByteArray::number(d, 'g',
// QLocale::FloatingPointShortest) writes it.
void appendDouble(QByteArray& out, double d);
// A set value; null for an unset one.
void appendValue(QByteArray& out, const Value& v);
// Whether key a comes before key b in an object.
[[nodiscard]] bool keyLess(QStringView a, QStringView b);

} // namespace hvn::objlib::json
