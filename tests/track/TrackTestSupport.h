#pragma once

#include "platform/EditorError.h"
#include "tests/TemporaryFolder.h"
#include "track/TrackValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

// Helpers of the track tests: a temporary current folder (the track's files
// always lie in the current folder), file contents and caught messages.

inline const QString Slot = QStringLiteral("VLTRACK0");

// Every number of a track at 0, as in a freshly started editor.
inline TrackNumbers ZeroNumbers()
{
    TrackNumbers numbers;
    numbers.fill(0);
    return numbers;
}

template <class Param>
class InTemporaryFolderWith : public InTemporaryFolder, public testing::WithParamInterface<Param> {};

inline QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EditorError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray Fixture(const char *name)
{
    return FileBytes(QStringLiteral(VL_TEST_DATA_DIR "/") + QLatin1String(name));
}

// Waits up to ten seconds for a file to appear; true when it did.
inline bool WaitForFile(const QString &path)
{
    for (int i = 0; i < 500; ++i) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(20);
    }
    return false;
}
