#pragma once
// Paths that are not regular files, as an odd target or a careless administrator gives them:
// a folder, a FIFO, a socket, a device, a link to one of these.
#include <QString>
#include <QStringList>

// The kinds makeSpecialFile makes: "folder", "fifo", "socket", "device", "link to fifo",
// "link to device".
QStringList specialFileKinds();

// Makes one at path; empty on success, else why it could not (a device needs CAP_MKNOD).
QString makeSpecialFile(const QString& kind, const QString& path);

// What is at path, the link itself when it is one: "link to …", "fifo", "file of 3 bytes", ….
QString describeEntry(const QString& path);
