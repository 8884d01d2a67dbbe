// Built by CMakeLists.txt beside it once per case: only the literals of the last case compile.
#include "objlib/store/Db.h"
#include "txn/common/WriterFrame.h"

using namespace hvn;

int use(objlib::Db& db, const txn::WriterPass& pass, const char* sql, const char16_t* caption)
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
#else
    (void)sql, (void)caption;
    return (db.prepare("SELECT 1") != nullptr) + pass.column(u"Item") + int(pass.cell(1, u"Item").size());
#endif
}
