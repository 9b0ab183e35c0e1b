/*
 * Asks the system to put written data, or a folder's entries, on the disk, and gives a second
 * handle to an open file. A copy from open_duplicate can be passed to sync_to_disk in place of the
 * original.
 */
#include "journal/disk_sync.h"

#include <QFile>
#include <QFileDevice>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// Works on the system's handle: bytes still in the QFileDevice's own buffer are not covered and
// must be flushed first.
bool sync_to_disk(QFileDevice& file) {
    const int handle = file.handle();
    if (handle < 0) {
        return false;
    }
#if defined(Q_OS_WIN)
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(handle))) != 0;
#elif defined(Q_OS_DARWIN)
    // fsync on macOS leaves the data in the drive's own cache; only F_FULLFSYNC empties it.
    return fcntl(handle, F_FULLFSYNC) == 0 || fsync(handle) == 0;
#else
    return fdatasync(handle) == 0;
#endif
}

bool open_duplicate(QFile& copy, const QFileDevice& original) {
    const int handle = original.handle();
    if (handle < 0) {
        return false;
    }
#if defined(Q_OS_WIN)
    const int duplicate = _dup(handle);
#else
    // The duplicate shares the original's file position, so seeking in one moves the other.
    const int duplicate = ::dup(handle);
#endif
    if (duplicate < 0) {
        return false;
    }
    if (!copy.open(duplicate, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
#if defined(Q_OS_WIN)
        _close(duplicate);
#else
        ::close(duplicate);
#endif
        return false;
    }
    return true;
}

bool sync_folder(const QString& path) {
#if defined(Q_OS_WIN)
    Q_UNUSED(path);
    return true;
#else
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0) {
        return false;
    }
    const bool synced = fsync(handle) == 0;
    ::close(handle);
    return synced;
#endif
}
