#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file dialog and the question box of the window. Both are modal; tests
// replace them with presenters that answer at once.

// What a file dialog asks for: a file to open, or a name to save under.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString caption;
    QString folder;       // the folder it starts in
    QString proposedName; // the name it proposes (Save)
    QStringList filters;  // "Pistes (*.vlt)", ...; the first is selected
    // Save: only names this accepts may be taken; the dialog says so with
    // `refusal` and stays open.
    std::function<bool(const QString &fileName)> acceptsName;
    QString refusal;
};

// The file chosen (absolute), or nothing when the dialog was cancelled.
using FileDialogPresenter = std::function<QString(QWidget *parent, const FileDialogRequest &request)>;
// Installs a presenter and returns the one before; an empty one restores the
// real dialog (Qt's own, which asks before a file is replaced).
FileDialogPresenter SetFileDialogPresenter(FileDialogPresenter presenter);
QString AskFileName(QWidget *parent, const FileDialogRequest &request);

// A question with buttons, the first the default, the last the one Esc takes.
struct Question {
    QString caption;
    QString text;
    QStringList buttons;
};

// The index of the button chosen (Esc or closing the box: the last).
using QuestionPresenter = std::function<int(QWidget *parent, const Question &question)>;
QuestionPresenter SetQuestionPresenter(QuestionPresenter presenter);
int Ask(QWidget *parent, const Question &question);
