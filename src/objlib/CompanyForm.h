#pragma once
// What a file named as the company file is, told before anything writes to it: a file of a form
// this build does not write (another program's database, a text, an empty file, a company file
// of a later version) must keep its bytes, its journal mode and its folder as they were.
#include "objlib/records/ErrorList.h"
#include <QString>

namespace hvn::objlib {

// Error numbers of a failed open, as the session callers map them.
namespace openerr {
inline constexpr qint64 NoCompanyOpen = 0x80040416;   // nothing open in the package
inline constexpr qint64 FileNotFound = 0x80040408;    // the named company file is not there
inline constexpr qint64 NotACompanyFile = 0x80040402; // the file is not a company file
inline constexpr qint64 AlreadyOpen = 0x80040422;     // a session is open already
} // namespace openerr

class Db;

// Company files carry their form as "hvn-company-N" in their meta table. This build writes the
// form below and brings every earlier one up to date.
inline constexpr int ThisForm = 7;
[[nodiscard]] QString formTag(int form);
// The form a tag names; 0 when it is no company file's tag.
[[nodiscard]] int formOfTag(const QString& tag);

enum class FileKind {
    Unreadable, // the file, or the engine, could not be read: db holds why when the engine
    Empty,
    NotSqlite,
    Damaged,      // a SQLite header over a body the engine cannot read
    OtherProgram, // a sound database without a company file's form tag
    LaterForm,
    EarlierForm,
    ThisForm,
};

struct FileForm {
    FileKind kind = FileKind::Unreadable;
    QString tag;    // the form tag the file holds, when it holds one
    QString reason; // what the reading met, for a file it could not read or a damaged one
};

// Reads the file's header and form tag on a connection that writes nothing and, where the file
// is in write-ahead form and nobody holds it, makes nothing beside it. db is closed after; a
// failure of the engine (a lock, a full disk) is left in it for the caller to take.
[[nodiscard]] FileForm readFileForm(const QString& path, Db& db);

// The refusal of a file that is no company file of a form this build opens; unset for one it
// opens (of this form or an earlier one).
[[nodiscard]] CallError refusalOf(const FileForm& form, const QString& path);

} // namespace hvn::objlib
