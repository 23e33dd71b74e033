// A SQLite file layer that kills the process just before its n-th change to a file, so a test
// can try a kill at every moment of a piece of store work, one child process per moment.
#pragma once

#include <sqlite3.h>

#include <signal.h>

namespace test {

namespace kill_at_file_change_detail {

// Set once at installation. The open and delete hooks forward through it, so it has to be filled
// before SQLite opens anything through this layer.
inline sqlite3_vfs* real_vfs = nullptr;
// Counts down to the kill: with 3, two changes go through and the process dies before the third.
// Starting from 0 kills nothing, as the first decrement already gives -1.
inline int changes_left = 0;

// Writes, truncations, syncs and deletions change what a killed process leaves behind;
// reads, locks and the shared-memory index (rebuilt by the next opener) do not.
inline void before_change() {
    // SIGKILL can't be caught, so no destructor, exit handler or SQLite rollback tidies up. The
    // signal comes before the forwarded call, so the n-th change is missing from the disk.
    if (--changes_left == 0) ::raise(SIGKILL);
}

// SQLite allocates one block per open file: this header first, then the real layer's own file
// object. The base must stay the first member, because SQLite's pointer to it is cast back to
// File.
struct File {
    sqlite3_file base;
    // The real object starts at the first byte after this header, which only exists because
    // szOsFile is enlarged at installation.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// The real methods expect their own structure, so each forwarding call must pass this pointer and
// not the wrapper it was given.
inline sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real(); }

inline int x_close(sqlite3_file* f) { return real_of(f)->pMethods->xClose(real_of(f)); }
inline int x_read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return real_of(f)->pMethods->xRead(real_of(f), out, amount, offset);
}
// One call counts as one change whatever its size, so a write is either forwarded whole or not at
// all; half-written pages are not simulated.
inline int x_write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    before_change();
    return real_of(f)->pMethods->xWrite(real_of(f), in, amount, offset);
}
inline int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    before_change();
    return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
inline int x_sync(sqlite3_file* f, int flags) {
    before_change();
    return real_of(f)->pMethods->xSync(real_of(f), flags);
}
inline int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); }
inline int x_lock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); }
inline int x_unlock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); }
inline int x_check_reserved_lock(sqlite3_file* f, int* out) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out); }
inline int x_file_control(sqlite3_file* f, int op, void* arg) { return real_of(f)->pMethods->xFileControl(real_of(f), op, arg); }
inline int x_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
inline int x_device_characteristics(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
inline int x_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real_of(f)->pMethods->xShmMap(real_of(f), region, size, extend, out);
}
inline int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
inline void x_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
inline int x_shm_unmap(sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); }
inline int x_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real_of(f)->pMethods->xFetch(real_of(f), offset, amount, out);
}
inline int x_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return real_of(f)->pMethods->xUnfetch(real_of(f), offset, page); }

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch entries may be called, so the real layer's files must offer them too.
inline const sqlite3_io_methods methods = {3,
                                           x_close,
                                           x_read,
                                           x_write,
                                           x_truncate,
                                           x_sync,
                                           x_file_size,
                                           x_lock,
                                           x_unlock,
                                           x_check_reserved_lock,
                                           x_file_control,
                                           x_sector_size,
                                           x_device_characteristics,
                                           x_shm_map,
                                           x_shm_lock,
                                           x_shm_barrier,
                                           x_shm_unmap,
                                           x_fetch,
                                           x_unfetch};

inline int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    sqlite3_file* real = reinterpret_cast<File*>(file)->real();
    const int rc = real_vfs->xOpen(real_vfs, name, real, flags, out_flags);
    // SQLite calls xClose only when pMethods is set, so null after a failed open keeps it from
    // closing a file that never opened.
    file->pMethods = rc == SQLITE_OK && real->pMethods ? &methods : nullptr;
    return rc;
}

// Deletion goes through the layer and not through an open file, so it needs its own count. With a
// rollback journal in delete mode, removing the journal is the commit itself, which makes the
// moment before it worth a kill.
inline int x_remove(sqlite3_vfs*, const char* name, int sync_folder) {
    before_change();
    return real_vfs->xDelete(real_vfs, name, sync_folder);
}

// SQLite keeps the registered pointer and doesn't copy the structure, so it needs static storage.
inline sqlite3_vfs vfs{};

} // namespace kill_at_file_change_detail

// Makes the layer this process's default for SQLite; call it in a child process only.
inline void kill_at_file_change(int n) {
    namespace d = kill_at_file_change_detail;
    // Null asks for the current default, so this must run before the registration below. A second
    // call in one process would find this layer itself and forward to itself without end.
    d::real_vfs = sqlite3_vfs_find(nullptr);
    d::changes_left = n;
    // Copying keeps the real entries for everything not replaced below, such as path handling,
    // randomness and time.
    d::vfs = *d::real_vfs;
    d::vfs.zName = "kill-at-file-change";
    // Room for the header plus the real file object behind it; without the sum, the real open
    // would write past SQLite's allocation.
    d::vfs.szOsFile = static_cast<int>(sizeof(d::File)) + d::real_vfs->szOsFile;
    d::vfs.xOpen = d::x_open;
    d::vfs.xDelete = d::x_remove;
    // The 1 makes it the default, so connections opened from now on without a named layer use it.
    // Those already open keep theirs.
    sqlite3_vfs_register(&d::vfs, 1);
}

} // namespace test
