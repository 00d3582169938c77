/*
 * Builds the caption and text of an error box and passes both to a replaceable presenter, by
 * default a modal message box that returns once closed.
 */
#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

void ShowMessageBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

ErrorBoxPresenter &Presenter()
{
    static ErrorBoxPresenter presenter = ShowMessageBox;
    return presenter;
}

} // namespace

QString ApplicationTitle(const QString &programPath)
{
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // The size test also keeps front() off an empty name, which a file called ".x" leaves after
    // the cut.
    if (name.size() > 1)
        name = name.front() + name.mid(1).toLower();
    return name;
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter)
{
    ErrorBoxPresenter before = std::move(Presenter());
    Presenter() = presenter ? std::move(presenter) : ErrorBoxPresenter(ShowMessageBox);
    return before;
}

void ShowErrorBox(const QString &message)
{
    Presenter()(ApplicationTitle(QCoreApplication::applicationFilePath()), ErrorBoxText(message));
}
