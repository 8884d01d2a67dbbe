#pragma once
// The fields whose cell is one of a set of words, with those words as the imports read them:
// the one list the fields page is written from, so it names what the program takes.
#include <QString>
#include <QStringList>
#include <vector>

namespace hvn::listimport {

struct CodedField {
    QString importType; // "" for every import type that lists the field
    QString field;
    QStringList words;
    bool anyCase = true;
    QString alsoTaken; // what else the cell takes, in words ("" for nothing)
};

[[nodiscard]] const std::vector<CodedField>& codedFields();

} // namespace hvn::listimport
