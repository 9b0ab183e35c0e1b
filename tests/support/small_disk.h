// A disk of a few kilobytes, to see what a full disk does to a save: a tmpfs mounted over a fresh
// folder for as long as the guard lives. Only root may mount one; otherwise why_not says so, for
// the test to skip with.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef __linux__
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

class SmallDisk {
  public:
    // size in bytes, a multiple of the page; inodes, when not 0, how many files it may hold.
    explicit SmallDisk(qint64 size, int inodes = 0) {
#ifdef __linux__
        QByteArray options = "size=" + QByteArray::number(size);
        if (inodes > 0) {
            options += ",nr_inodes=" + QByteArray::number(inodes);
        }
        const QByteArray where = QFile::encodeName(folder_.path());
        mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_) {
            why_not_ = QStringLiteral("a small tmpfs cannot be mounted here (%1; it needs root)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
#else
        why_not_ = QStringLiteral("a small tmpfs is mounted on Linux only");
#endif
    }
    ~SmallDisk() {
#ifdef __linux__
        if (mounted_) {
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
        }
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const {
        return mounted_;
    }
    const QString& why_not() const {
        return why_not_;
    }
    QString path(const QString& name) const {
        return folder_.filePath(name);
    }
    QString folder() const {
        return folder_.path();
    }

    // Takes up all but about free bytes of the disk with a file of its own.
    bool leave_free(qint64 free) {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return false;
        }
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        filler.close();
        return filler.resize(std::max<qint64>(0, filler.size() - free));
    }

  private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString why_not_;
};
