/*
 * Registers with SQLite, once per folder, a file layer that copies the default one but replaces
 * its open call. Named files pass straight to the default layer; nameless temporary ones are first
 * tried under a random name in the folder. The caller gets the layer's name, to open a connection
 * with.
 */
#include "objlib/store/DbTempFolder.h"

#include <sqlite3.h>

#include <QDir>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace hvn::objlib {
namespace {

// The default file layer with its opening of nameless (temporary) files changed.
struct FolderVfs {
    sqlite3_vfs vfs; // first: the engine hands this pointer back
    sqlite3_vfs* base = nullptr;
    std::string folder;
    std::string name;
};

int openInFolder(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* self = reinterpret_cast<FolderVfs*>(vfs);
    if (name)
        return self->base->xOpen(self->base, name, file, flags, outFlags);
    // Eight random bytes become sixteen hex digits, so connections sharing the folder do not pick
    // the same name; SQLITE_OPEN_EXCLUSIVE refuses one that exists.
    unsigned char random[8];
    sqlite3_randomness(sizeof random, random);
    std::string path = self->folder + "/.hvn-temp-";
    for (const unsigned char b : random) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        path += hex;
    }
    // Removed from the folder as soon as it is open: nothing is left behind, even by a kill.
    const int named = flags | SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_CREATE | SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXCLUSIVE;
    if (self->base->xOpen(self->base, path.c_str(), file, named, outFlags) == SQLITE_OK)
        return SQLITE_OK;
    // The folder took no file: the original null name and flags let the default layer choose its
    // own place.
    return self->base->xOpen(self->base, nullptr, file, flags, outFlags);
}

} // namespace

const char* tempFolderVfs(const QString& folder)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<FolderVfs>> made;
    const std::string key = QDir(folder).absolutePath().toStdString();
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = made.find(key); it != made.end())
        return it->second->name.c_str();
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base)
        return nullptr;
    auto v = std::make_unique<FolderVfs>();
    v->vfs = *base;
    v->base = base;
    v->folder = key;
    v->name = "hvn-temp-" + std::to_string(made.size());
    // zName points into the string beside it, so the struct must not move once registered: the map
    // holds it by pointer and never erases it.
    v->vfs.zName = v->name.c_str();
    v->vfs.pNext = nullptr;
    v->vfs.xOpen = openInFolder;
    // The 0 keeps the default layer the default.
    if (sqlite3_vfs_register(&v->vfs, 0) != SQLITE_OK)
        return nullptr;
    return made.emplace(key, std::move(v)).first->second->name.c_str();
}

} // namespace hvn::objlib
