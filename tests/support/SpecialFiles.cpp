#include "SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

QStringList specialFileKinds() { return { "folder", "fifo", "socket", "device", "link to fifo", "link to device" }; }

QString makeSpecialFile(const QString& kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind.startsWith("link to ")) {
        const QString pointee = path + ".pointee";
        if (QString why = makeSpecialFile(kind.mid(8), pointee); !why.isEmpty())
            return why;
        return QFile::link(pointee, path) ? QString() : QString("cannot make the link");
    }
    if (kind == "folder")
        return QDir().mkdir(path) ? QString() : QString("cannot make the folder");
    if (kind == "fifo")
        return ::mkfifo(name.constData(), 0600) == 0 ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (kind == "device") // a second /dev/null
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
            ? QString()
            : QString("mknod: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (kind == "socket") {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return "path too long for a socket";
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0)
            ::close(fd); // the socket file stays
        return bound ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    }
    return "unknown kind " + kind;
}

QString describeEntry(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + describeEntry(QFileInfo(path).symLinkTarget());
    if (S_ISDIR(info.st_mode))
        return QString("folder of %1 entries")
            .arg(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size());
    if (S_ISFIFO(info.st_mode))
        return "fifo";
    if (S_ISSOCK(info.st_mode))
        return "socket";
    if (S_ISCHR(info.st_mode))
        return QString("device %1,%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    return QString("file of %1 bytes").arg(info.st_size);
}
