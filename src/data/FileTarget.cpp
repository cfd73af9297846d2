#include "FileTarget.h"

#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace FileTarget {

QString kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("文件夹");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("设备");
    if (S_ISFIFO(mode))
        return QStringLiteral("管道（FIFO）");
    if (S_ISSOCK(mode))
        return QStringLiteral("套接字");
    return QStringLiteral("特殊文件");
}

QString nonRegularKind(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return kindOfMode(info.st_mode);
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    if (bytes < qint64(1024) * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024 * 1024 * 1024), 0, 'f', 1);
}

QString followLinks(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

Status checkRoom(const QString& folder, qint64 total, qint64 largest)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && largest > 0
        && quint64(largest) > quint64(limit.rlim_cur))
        return Status::failure(QStringLiteral("本程序能写的文件大小受到限制（ulimit -f，最多 %1），要写的文件约有 %2。"
                                              "什么也没有写。")
                                   .arg(sizeText(qint64(limit.rlim_cur)), sizeText(largest)));
    struct statvfs disk;
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return Status::success(); // unknown: the write itself will tell
    const quint64 free = quint64(disk.f_bavail) * disk.f_frsize;
    if (total > 0 && quint64(total) > free)
        return Status::failure(QStringLiteral("文件夹“%1”所在的磁盘空间不够：要写入约 %2，只剩 %3。什么也没有写。"
                                              "请腾出空间后再试。")
                                   .arg(folder, sizeText(total), sizeText(qint64(free))));
    return Status::success();
}

} // namespace FileTarget
