#pragma once

// A shown and active editor window for each test, with the error box and
// the beep of refused keys recorded instead of shown or sounded.
#include "platform/widgets/Beep.h"
#include "platform/widgets/ErrorBox.h"
#include "window/mm.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct RecordedBox {
    QString caption;
    QString text;
};

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_presenterBefore = SetErrorBoxPresenter(
            [this](const QString &caption, const QString &text) { boxes.push_back({caption, text}); });
        m_beepBefore = SetBeepHandler([this] { ++beeps; });
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        SetErrorBoxPresenter(std::move(m_presenterBefore));
        SetBeepHandler(std::move(m_beepBefore));
    }

    // Gives a widget the keyboard focus and waits until it has it.
    static bool focusOn(QWidget *widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 1000);
    }

    std::unique_ptr<TForm1> form;
    std::vector<RecordedBox> boxes;
    int beeps = 0;

private:
    ErrorBoxPresenter m_presenterBefore;
    BeepHandler m_beepBefore;
};

// A fixture whose current folder is a fresh temporary one for the test.
class FolderFixture : public FormFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        FormFixture::SetUp();
    }

    void TearDown() override
    {
        FormFixture::TearDown();
        QDir::setCurrent(m_previous);
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};
