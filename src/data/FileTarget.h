#pragma once
// What a path names before we write there or read from it: a file that is not a regular one
// (a folder, a device, a pipe, a socket) is said as what it is, and a write that would not fit
// the disk is refused before it starts.
#include "Status.h"

#include <QString>

#include <sys/types.h>

namespace FileTarget {

// The user's word for what the path names when that exists and is not a regular file (a link
// is followed): "文件夹", "设备", "管道（FIFO）", "套接字"; empty for a regular file or nothing.
QString nonRegularKind(const QString& path);
// The same for a file's mode as stat() gives it.
QString kindOfMode(mode_t mode);

// Where a name leads through links: a target named by a link (the Debian package's program folder
// links mang.mdb and mang_bk.mdb into a folder the clerks can write) is written where it leads,
// and the link stays, as the program folder itself may not be writable and a link replaced by a
// file there would part the program from the shared database.
QString followLinks(const QString& path);

// Whether about `total` bytes, the largest single file of them `largest`, can be written in the
// folder: its file system's free space and the process's file-size limit (ulimit -f).
Status checkRoom(const QString& folder, qint64 total, qint64 largest);

// A size for the user: "12.3 MB".
QString sizeText(qint64 bytes);

} // namespace FileTarget
