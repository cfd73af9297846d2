/*
 * Puts a pass-through layer between SQLite and its default VFS, so that writes can be made to fail
 * with SQLITE_FULL on demand. Each open file is a small header followed in the same memory by the
 * real VFS's own file object, and the calls are forwarded to that object. One process-wide mode is
 * consulted at every write, so switching it also affects files that are already open. The layer
 * reaches only connections opened after it was registered. Apart from this, a root process can
 * give up the capabilities that bypass permission bits.
 */
#include "FaultyDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<FaultyDisk::Full> g_full { FaultyDisk::Full::No };
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// SQLite allocates szOsFile bytes per file and sees only base, which must therefore stay the first
// member. The real file object starts right behind this struct: at byte 16 where pointers take 8
// bytes.
struct File {
    sqlite3_file base;
    int flags;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* wrapped(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

// DatabaseFile goes by the flags kept at open: a rollback journal lacks SQLITE_OPEN_MAIN_DB, so
// its writes still pass.
bool refuses(File* file)
{
    switch (g_full.load()) {
    case FaultyDisk::Full::No:
        return false;
    case FaultyDisk::Full::Everything:
        return true;
    case FaultyDisk::Full::DatabaseFile:
        return (file->flags & SQLITE_OPEN_MAIN_DB) != 0;
    }
    return false;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (refuses(wrapped(f)))
        return SQLITE_FULL;
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xTruncate(real, size);
}
int xSync(sqlite3_file* f, int flags)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xSync(real, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xFileSize(real, size);
}
int xLock(sqlite3_file* f, int level)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xLock(real, level);
}
int xUnlock(sqlite3_file* f, int level)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xUnlock(real, level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xCheckReservedLock(real, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xFileControl(real, op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xSectorSize(real);
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* real = wrapped(f)->real();
    return real->pMethods->xDeviceCharacteristics(real);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = wrapped(f);
    file->flags = flags;
    // SQLite calls xClose whenever pMethods is set, even after a failed open. It therefore starts
    // null and is set only if the real open filled in its own, which then needs closing.
    file->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    if (file->real()->pMethods)
        file->base.pMethods = &g_methods;
    return rc;
}

void install()
{
    // A second run would find this layer as the default and make xOpen call itself without end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other entries, such as delete and access, so only opening
    // files is diverted.
    g_vfs = *g_real;
    g_vfs.zName = "faulty-disk";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = xOpen;
    g_vfs.pNext = nullptr;
    // Rollback journal only: the shared-memory and fetch methods of WAL are not offered.
    std::memset(&g_methods, 0, sizeof g_methods);
    // Version 1 tells SQLite that the table ends with xDeviceCharacteristics.
    g_methods.iVersion = 1;
    g_methods.xClose = xClose;
    g_methods.xRead = xRead;
    g_methods.xWrite = xWrite;
    g_methods.xTruncate = xTruncate;
    g_methods.xSync = xSync;
    g_methods.xFileSize = xFileSize;
    g_methods.xLock = xLock;
    g_methods.xUnlock = xUnlock;
    g_methods.xCheckReservedLock = xCheckReservedLock;
    g_methods.xFileControl = xFileControl;
    g_methods.xSectorSize = xSectorSize;
    g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

namespace FaultyDisk {

void setFull(Full mode)
{
    install();
    g_full = mode;
}

void honourPermissions()
{
    if (geteuid() != 0)
        return;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    // Each data element holds 32 capability bits. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is
    // 2, so both fall in data[0], and the masks clear 0x2 and 0x4.
    for (int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH })
        data[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header, data);
}

} // namespace FaultyDisk
