// Built by CMakeLists.txt beside it once per case: only the literals of the last case compile.
#include "objlib/records/Record.h"
#include "objlib/store/Db.h"
#include "txn/common/WriterFrame.h"

using namespace hvn;

int use(objlib::Db& db, const txn::WriterPass& pass, const char* sql, const char16_t* caption, const objlib::MemberSet& set)
{
#if defined(MISUSE_SQL_POINTER)
    (void)caption;
    return db.prepare(sql) != nullptr;
#elif defined(MISUSE_SQL_BUFFER)
    (void)sql, (void)caption;
    static char text[] = "SELECT 1"; // an array, but one that may change
    return db.prepare(text) != nullptr;
#elif defined(MISUSE_CAPTION_POINTER)
    (void)sql;
    return pass.column(caption);
#elif defined(MISUSE_CAPTION_BUFFER)
    (void)sql, (void)caption;
    char16_t buffer[8] = u"Item";
    return pass.cell(1, buffer).size();
#elif defined(MISUSE_MEMBER_BUFFER)
    (void)db, (void)pass, (void)sql, (void)caption;
    char16_t buffer[8] = u"Amount";
    return set.isSet(buffer);
#else
    (void)sql;
    // A text made at run time is a member's name too, looked up by its text.
    return (db.prepare("SELECT 1") != nullptr) + pass.column(u"Item") + int(pass.cell(1, u"Item").size())
         + set.isSet(u"Amount") + set.isSet(caption) + set.shape().indexOf(QString::fromUtf16(caption));
#endif
}
