/*
 * Puts file choices and questions to the user through two replaceable functions. AskFileName and
 * Ask run whichever presenter is installed, at first the Qt dialog or message box built here. Each
 * setter swaps the installed function and returns the former one, so a caller can put it back
 * later. The presenters are shared by the whole program, without locking.
 */
#include "platform/widgets/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString ShowFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(request.filters);
    if (request.kind == FileDialogRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.proposedName.isEmpty())
            dialog.selectFile(request.proposedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A refused name runs the same dialog object again, so the user goes on from there; cancelling
    // ends the loop with an empty string.
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty())
            return {};
        const QString file = chosen.front();
        // The test sees the name without its folder and runs for either kind of dialog; without a
        // test, any name passes.
        if (!request.acceptsName || request.acceptsName(QFileInfo(file).fileName()))
            return file;
        QMessageBox::warning(&dialog, request.caption, request.refusal);
    }
    return {};
}

int ShowQuestion(QWidget *parent, const Question &question)
{
    QMessageBox box(QMessageBox::Question, question.caption, question.text, QMessageBox::NoButton, parent);
    QList<QPushButton *> buttons;
    for (const QString &text : question.buttons)
        buttons << box.addButton(text, QMessageBox::ActionRole);
    if (!buttons.isEmpty()) {
        box.setDefaultButton(buttons.front());
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // A button outside the list, or none, gives -1, which becomes the last index: 2 for three
    // buttons. With an empty button list the result is -1.
    const int index = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return index < 0 ? int(question.buttons.size()) - 1 : index;
}

FileDialogPresenter &FilePresenter()
{
    static FileDialogPresenter presenter = ShowFileDialog;
    return presenter;
}

QuestionPresenter &QuestionBox()
{
    static QuestionPresenter presenter = ShowQuestion;
    return presenter;
}

} // namespace

FileDialogPresenter SetFileDialogPresenter(FileDialogPresenter presenter)
{
    FileDialogPresenter before = std::move(FilePresenter());
    // The move above leaves the stored function unspecified, so it is assigned again at once and
    // never stays empty.
    FilePresenter() = presenter ? std::move(presenter) : FileDialogPresenter(ShowFileDialog);
    return before;
}

QString AskFileName(QWidget *parent, const FileDialogRequest &request)
{
    return FilePresenter()(parent, request);
}

QuestionPresenter SetQuestionPresenter(QuestionPresenter presenter)
{
    QuestionPresenter before = std::move(QuestionBox());
    QuestionBox() = presenter ? std::move(presenter) : QuestionPresenter(ShowQuestion);
    return before;
}

int Ask(QWidget *parent, const Question &question)
{
    return QuestionBox()(parent, question);
}
