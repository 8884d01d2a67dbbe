#pragma once
// A list record as stored, before it is decoded: what the list store finds and its cache keeps.
#include <QByteArray>
#include <QString>

namespace hvn::objlib {

struct ListRow {
    qint64 id = 0;
    QString kind;
    QString fullName;
    bool active = true;
    QByteArray data;     // the record's JSON, as stored
    qint64 typeCode = 0; // AccountType or ItemType; 0 for the other kinds
};

} // namespace hvn::objlib
