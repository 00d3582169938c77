/*
 * Gives each test an isolated run of the editor and hooks to script its dialogs. SetUp redirects
 * HOME, the settings and the current folder, installs presenters for the three kinds of box, and
 * only then calls start() to build the window. A test queues its answers before the action that
 * opens a box, then reads what the presenters recorded. TearDown destroys the window first, then
 * puts back the presenters, folder and environment.
 */
#pragma once

// The editor's window as main() makes it (the form inside the menu bar and
// the status bar, files opened as the command line opens them), shown and
// active, in a temporary current folder, with temporary settings. The error
// box, the file dialog and the question box are answered by the test.
#include "app/OpenAtStart.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorBox.h"
#include "window/EditorSettings.h"
#include "window/MainWindow.h"
#include "window/mm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline const QString SampleTrack = QStringLiteral(VL_EXAMPLES_DIR "/VLTRACK1.vlt");

// A file that can't be opened gives the same empty array as an empty file.
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The settings of this test alone, whoever else runs the tests.
        m_home = qgetenv("HOME");
        ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("home"))));
        qputenv("HOME", m_folder.filePath(QStringLiteral("home")).toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("elsewhere")));
        // Each setter hands back the presenter it replaces, kept for TearDown. The lambdas capture
        // this, so they must not stay installed once the fixture is gone.
        m_boxesBefore = SetErrorBoxPresenter([this](const QString &, const QString &text) { boxes << text; });
        m_filesBefore = SetFileDialogPresenter([this](QWidget *, const FileDialogRequest &request) {
            requests.push_back(request);
            if (fileAnswers.empty())
                return QString();
            const QString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        m_questionsBefore = SetQuestionPresenter([this](QWidget *, const Question &question) {
            questions.push_back(question);
            // With no answer queued, the last button is chosen: for three buttons 3 - 1 = 2, which
            // is "Annuler" in the closing question.
            if (questionAnswers.empty())
                return int(question.buttons.size()) - 1;
            const int answer = questionAnswers.front();
            questionAnswers.pop_front();
            return answer;
        });
        start();
    }

    void TearDown() override
    {
        window.reset();
        SetErrorBoxPresenter(std::move(m_boxesBefore));
        SetFileDialogPresenter(std::move(m_filesBefore));
        SetQuestionPresenter(std::move(m_questionsBefore));
        // Leaves the temporary folder before m_folder's destructor removes it.
        QDir::setCurrent(m_previous);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_home);
    }

    // A new window, as a new run of the program makes it.
    void start()
    {
        // The old window goes before the new one is built; the assignment below alone would
        // construct the second while the first still lived.
        window.reset();
        window = std::make_unique<MainWindow>(OpenInWindow);
        form = window->form();
        window->show();
        window->activateWindow();
        // Focus and key events depend on an active window. A failed assertion here returns from
        // start() only, not from its caller.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
    }

    // The window closed as the user closes it; whether it went.
    bool closeWindow()
    {
        const bool closed = window->close();
        QCoreApplication::processEvents();
        return closed;
    }

    static bool focusOn(QWidget *widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        // Focus may arrive late, so this polls for up to a second and returns false if it never
        // comes.
        return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 1000);
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString elsewhere(const QString &name = {}) const
    {
        return name.isEmpty() ? m_folder.filePath(QStringLiteral("elsewhere"))
                              : m_folder.filePath(QStringLiteral("elsewhere/") + name);
    }
    // Resolves symbolic links, so two spellings of one folder compare equal; a path that doesn't
    // exist gives an empty string.
    static QString Canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }
    static QString CurrentFolder() { return Canonical(QDir::currentPath()); }

    int steps() const { return form->History->stack()->count(); }

    std::unique_ptr<MainWindow> window;
    // Set again by each start(); a copy taken earlier points into the destroyed window.
    TForm1 *form = nullptr;
    // The records and the answer queues outlive start(), so a test that reopens the window clears
    // them itself when it needs a fresh count.
    QStringList boxes;
    std::vector<FileDialogRequest> requests;
    std::deque<QString> fileAnswers;
    std::vector<Question> questions;
    std::deque<int> questionAnswers;

private:
    QTemporaryDir m_folder;
    QString m_previous;
    QByteArray m_home;
    ErrorBoxPresenter m_boxesBefore;
    FileDialogPresenter m_filesBefore;
    QuestionPresenter m_questionsBefore;
};
