#pragma once

// A real, small file system for the tests that fill a disk: a tmpfs of the
// size asked for, mounted by the test in a temporary folder (which needs
// root, as the test machines run the tests); where that is refused, an ext2
// image of that size through a loop device. The mount lives in a mount
// namespace of the test process's own where the system allows one, so a
// test that dies leaves no mount behind. A test that gets neither skips
// with the reason (see `whyNot`).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes)
    {
        if (!m_folder.isValid() || !QDir().mkpath(mountPoint())) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        static const bool ownNamespace = [] {
            // Mounts made from here on stay inside this process and its children.
            return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        (void)ownNamespace;
        const QByteArray point = QFile::encodeName(mountPoint());
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0) {
            m_mounted = true;
            return;
        }
        const QString tmpfsError = QString::fromLocal8Bit(std::strerror(errno));
        // An image of an ext2 file system, through a loop device.
        const QString image = m_folder.filePath(QStringLiteral("disk.img"));
        QFile file(image);
        if (file.open(QIODevice::WriteOnly) && file.resize(bytes < 65536 ? 65536 : bytes)) {
            file.close();
            if (Runs(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"),
                                                     QStringLiteral("0"), image})
                && Runs(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint()})) {
                m_mounted = true;
                return;
            }
        }
        m_why = QStringLiteral("cannot mount a small file system: a tmpfs is refused (%1), and so is an ext2 "
                               "image through a loop device; the test needs root")
                    .arg(tmpfsError);
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(mountPoint()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }
    QString path() const { return mountPoint(); }

    qint64 freeBytes() const
    {
        struct statvfs status {};
        if (::statvfs(QFile::encodeName(mountPoint()).constData(), &status) != 0)
            return -1;
        return qint64(status.f_bavail) * qint64(status.f_frsize);
    }

    // Fills the file system with a file of its own ("filler", replaced on
    // each call) until only `bytes` are free, to the block; false when it
    // cannot.
    bool leaveFree(qint64 bytes)
    {
        QFile::remove(fillerPath());
        const qint64 free = freeBytes();
        if (free < bytes)
            return false;
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        qint64 left = free - bytes;
        while (left > 0) {
            const qint64 piece = left < block.size() ? left : block.size();
            if (filler.write(block.constData(), piece) != piece)
                return false;
            left -= piece;
        }
        return filler.flush();
    }
    void removeFiller() { QFile::remove(fillerPath()); }
    QString fillerPath() const { return mountPoint() + QStringLiteral("/filler"); }

private:
    static bool Runs(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }
    QString mountPoint() const { return m_folder.filePath(QStringLiteral("disk")); }

    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_why;
};
