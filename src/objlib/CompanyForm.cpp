#include "objlib/CompanyForm.h"
#include "objlib/store/Db.h"
#include <QFile>
#include <algorithm>

namespace hvn::objlib {

namespace {

const QString TagPrefix = QStringLiteral("hvn-company-");

// The first bytes of every SQLite database, and the size of the header that follows them.
const QByteArray SqliteMagic("SQLite format 3\0", 16);
constexpr qsizetype HeaderSize = 100;
// The header's read and write versions: 2 in write-ahead form.
constexpr qsizetype WriteVersionAt = 18;
constexpr char WriteAheadVersion = 2;

struct Refusal {
    FileKind kind;
    const char* text; // %1 the path, %2 the form tag or what the reading met
};

const Refusal Refusals[] = {
    {FileKind::Empty, "%1 is not a company file: it is an empty file"},
    {FileKind::NotSqlite, "%1 is not a company file: it is not a SQLite database"},
    {FileKind::Damaged, "%1 is not a company file this program can read: it is a damaged SQLite database (%2)"},
    {FileKind::OtherProgram, "%1 is not a company file: it is a database of another program"},
    {FileKind::LaterForm, "%1 is a company file of a later form (%2), made by a later version of this program: "
                          "this version cannot open it"},
};

// What the engine met reading a file with a SQLite header: a lock, a full disk or a file it could
// not open is the engine's to say, whatever the file is; anything else is a body it cannot read.
FileForm unread(Db& db)
{
    const FileForm f{db.failure() == DbFailure::Other ? FileKind::Damaged : FileKind::Unreadable, {}, db.lastError()};
    db.close();
    return f;
}

} // namespace

QString formTag(int form)
{
    return TagPrefix + QString::number(form);
}

int formOfTag(const QString& tag)
{
    if (!tag.startsWith(TagPrefix))
        return 0;
    const QStringView number = QStringView(tag).mid(TagPrefix.size());
    if (number.isEmpty() || number.front() == u'0'
        || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const int form = number.toInt(&ok);
    return ok ? form : 0;
}

FileForm readFileForm(const QString& path, Db& db)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileKind::Unreadable, {}, file.errorString()};
    if (file.size() == 0)
        return {FileKind::Empty, {}, {}};
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize || !header.startsWith(SqliteMagic))
        return {FileKind::NotSqlite, {}, {}};
    file.close();
    // A reader of a file in write-ahead form makes its log and shared memory beside it and leaves
    // them. With no log beside the file nobody holds it, and all it holds is in the file itself.
    (void)db.takeFailure();
    if (!db.openToReadHeld(path, header.at(WriteVersionAt) == WriteAheadVersion))
        return unread(db);
    bool hasMeta = false;
    if (StmtUse s = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'"))
        hasMeta = s->step();
    if (db.failure() != DbFailure::None)
        return unread(db);
    FileForm found{FileKind::OtherProgram, {}, {}};
    if (hasMeta) {
        if (StmtUse s = db.prepare("SELECT value FROM meta WHERE key = 'format'"); s && s->step())
            found.tag = s->text(0);
        // A table of that name in another program's database may hold anything.
        if (db.failure() != DbFailure::None && db.failure() != DbFailure::Other)
            return unread(db);
        (void)db.takeFailure();
    }
    db.close();
    const int form = formOfTag(found.tag);
    if (form > ThisForm)
        found.kind = FileKind::LaterForm;
    else if (form == ThisForm)
        found.kind = FileKind::ThisForm;
    else if (form > 0)
        found.kind = FileKind::EarlierForm;
    return found;
}

CallError refusalOf(const FileForm& form, const QString& path)
{
    const auto* r = std::find_if(std::begin(Refusals), std::end(Refusals),
                                 [&](const Refusal& x) { return x.kind == form.kind; });
    if (r == std::end(Refusals))
        return {};
    const QString text = QString::fromLatin1(r->text);
    // Both at once: a path holding "%2" stays as it is.
    const QString said = text.contains(u"%2") ? text.arg(path, form.kind == FileKind::LaterForm ? form.tag : form.reason)
                                              : text.arg(path);
    return {openerr::NotACompanyFile, said};
}

} // namespace hvn::objlib
