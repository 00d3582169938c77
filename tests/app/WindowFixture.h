#pragma once

// A window started as main() starts it with a command-line argument, with
// the error box and the lines for standard error recorded.
#include "app/OpenAtStart.h"
#include "platform/widgets/ErrorBox.h"
#include "window/mm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class WindowStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousFolder = QDir::currentPath();
        m_presenterBefore = SetErrorBoxPresenter([this](const QString &, const QString &text) { boxes << text; });
    }

    void TearDown() override
    {
        form.reset();
        SetErrorBoxPresenter(std::move(m_presenterBefore));
        QDir::setCurrent(m_previousFolder);
    }

    // Makes, opens and shows the window and waits until it has handled its
    // first activation and the opening queued after it.
    void start(const QString &argument)
    {
        form = std::make_unique<TForm1>();
        OpenFromCommandLine(*form, argument, [this](const QString &line) { errorLines << line; });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // What the program writes to standard error for a message.
    static QString ErrorLine(const QString &message)
    {
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(": ") + message;
    }

    static QString CurrentFolder() { return QFileInfo(QDir::currentPath()).canonicalFilePath(); }
    static QString Canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }

    std::unique_ptr<TForm1> form;
    QStringList boxes;
    QStringList errorLines;

private:
    QString m_previousFolder;
    ErrorBoxPresenter m_presenterBefore;
};
