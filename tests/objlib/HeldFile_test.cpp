// A company file read while another run holds it: the engine's log beside it may go away with
// that run between the look for it and the engine's read, and a log the engine cannot open is
// no damage of the file. Either is said for what it is, or read again, never called damaged.
#include "objlib/CompanyFile.h"
#include "objlib/CompanyForm.h"
#include "objlib/store/Db.h"
#include "support/QStringPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstring>
#include <functional>

namespace hvn::objlib::test {

namespace {

// The engine's own file layer, but that the first opening of a log after arm() finds the run
// that held the file closing: its log and shared memory are taken away, and the engine is told
// what a user who may not make them again is told.
struct ClosingRun {
    static sqlite3_vfs vfs;
    static sqlite3_vfs* base;
    static bool armed;

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const std::size_t n = name ? std::strlen(name) : 0;
        if (armed && n > 4 && std::strcmp(name + n - 4, "-wal") == 0) {
            armed = false;
            const QString log = QString::fromUtf8(name);
            QFile::remove(log);
            QFile::remove(log.chopped(4) + QStringLiteral("-shm"));
            return SQLITE_CANTOPEN;
        }
        return base->xOpen(base, name, file, flags, outFlags);
    }

    // The default layer while it lives, for every folder first used meanwhile.
    ClosingRun()
    {
        base = sqlite3_vfs_find(nullptr);
        vfs = *base;
        vfs.zName = "hvn-test-closing-run";
        vfs.pNext = nullptr;
        vfs.xOpen = open;
        EXPECT_EQ(sqlite3_vfs_register(&vfs, 1), SQLITE_OK);
    }
    ~ClosingRun()
    {
        armed = false;
        (void)sqlite3_vfs_unregister(&vfs);
    }
};

sqlite3_vfs ClosingRun::vfs{};
sqlite3_vfs* ClosingRun::base = nullptr;
bool ClosingRun::armed = false;

QString made(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("company.db"));
    QString error;
    EXPECT_TRUE(CompanyFile::create(path, CompanyFileFacts{}, &error)) << error.toStdString();
    return path;
}

} // namespace

// The log beside the file is there when looked for and gone when the engine opens it: the
// file is looked at again, as it now lies, and read.
TEST(HeldFile, ALogThatGoesAwayWithItsRunIsLookedForAgain)
{
    const ClosingRun closing;
    QTemporaryDir dir;
    const QString path = made(dir);
    struct Reading {
        const char* what;
        std::function<bool(const QString&, QString*)> read;
    };
    const Reading readings[] = {
        {"the look at what the file is",
         [](const QString& p, QString* why) {
        Db db;
        const FileForm f = readFileForm(p, db);
        *why = f.reason;
        return f.kind == FileKind::ThisForm;
         }},
        {"the books check's opening",
         [](const QString& p, QString* why) {
        CompanyFile cf;
        CallError e;
        const bool ok = cf.openToRead(p, &e);
        *why = e.description;
        return ok;
         }},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.what);
        QFile log(path + QStringLiteral("-wal"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.close();
        ClosingRun::armed = true;
        QString why;
        EXPECT_TRUE(r.read(path, &why)) << why.toStdString();
        EXPECT_FALSE(ClosingRun::armed);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
}

// A log the engine cannot open (here a folder in its place) stops every opening, which says so
// and never calls the file damaged.
TEST(HeldFile, ALogThatCannotBeOpenedIsNoDamage)
{
    QTemporaryDir dir;
    const QString path = made(dir);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("company.db-wal")));
    Db db;
    const FileForm f = readFileForm(path, db);
    EXPECT_EQ(f.kind, FileKind::Unreadable);
    for (const bool toRead : {true, false}) {
        SCOPED_TRACE(toRead ? "to read" : "to write");
        CompanyFile cf;
        CallError e;
        EXPECT_FALSE(toRead ? cf.openToRead(path, &e) : cf.open(path, &e));
        EXPECT_FALSE(e.description.contains(QStringLiteral("damaged"))) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QStringLiteral("cannot open the company file or the log")))
            << e.description.toStdString();
    }
}

} // namespace hvn::objlib::test
