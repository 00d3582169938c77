#pragma once
// A picture file's bytes with the numbers of its headers read from them:
// little-endian as in BMP and ICO, big-endian as in PNG. Every read is
// checked by its caller with has() first.
#include <QByteArray>
#include <QtGlobal>

struct FileBytes {
    const uchar *data;
    qint64 size;

    explicit FileBytes(const QByteArray &bytes)
        : data(reinterpret_cast<const uchar *>(bytes.constData())), size(bytes.size())
    {
    }

    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at <= size && count <= size - at; }
    quint32 u16(qint64 at) const { return quint32(data[at]) | quint32(data[at + 1]) << 8; }
    quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
    qint64 i32(qint64 at) const { return qint64(qint32(u32(at))); }
    quint32 bigU32(qint64 at) const
    {
        return quint32(data[at]) << 24 | quint32(data[at + 1]) << 16 | quint32(data[at + 2]) << 8 | data[at + 3];
    }
};
