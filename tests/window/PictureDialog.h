#pragma once

// The picture-open dialog of "charger une image", answered by the test.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace PictureDialog {

// Answers the dialog as soon as it is open; the answer runs in the dialog's
// own event loop and must close it.
inline void Answer(std::function<void(QFileDialog *)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            answer(dialog);
        else
            Answer(answer);
    });
}

// Types the name into the dialog's name field, as a user would, and opens.
inline void Choose(const QString &fileName)
{
    Answer([fileName](QFileDialog *dialog) {
        auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(nameField);
        nameField->setText(fileName);
        static_cast<QDialog *>(dialog)->accept();
    });
}

inline void Cancel()
{
    Answer([](QFileDialog *dialog) { dialog->reject(); });
}

} // namespace PictureDialog
