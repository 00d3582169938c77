#pragma once

// A temporary current folder for the tests of files that lie in the current
// folder (the track's files, asm.bat), and PATH set for a while.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

class InTemporaryFolder : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// Sets PATH while it lives.
class ScopedPath {
public:
    explicit ScopedPath(const QByteArray &value) : m_old(qgetenv("PATH")) { qputenv("PATH", value); }
    ~ScopedPath() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};
