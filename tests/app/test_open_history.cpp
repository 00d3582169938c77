// A track file or a program file opened at start is one step of the history,
// as "Load" is: one Ctrl+Z brings back the blank track the window started
// with (every cell 0, every field as at start), Ctrl+Y the opened track.
#include "AppTestSupport.h"
#include "WindowFixture.h"

#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"
#include "track/TrackFile.h"

namespace {

// The track as the window shows it: the map, the picture on the screen, the
// field texts and the readout.
struct Showing {
    ::TrackMap map;
    QImage screen;
    QStringList texts;
    QString readout;

    bool operator==(const Showing &) const = default;
};

class OpenedAtStart : public WindowStart {
protected:
    void SetUp() override
    {
        WindowStart::SetUp();
        ASSERT_TRUE(m_folder.isValid());
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    Showing showing() const
    {
        Showing now;
        now.map = form->TrackMap;
        now.screen = form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < TrackTextCount; ++i)
            now.texts << form->TrackText(i);
        now.readout = form->Label1->text();
        return now;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(OpenedAtStart, OneUndoBringsBackTheBlankStartAndOneRedoTheOpenedTrack)
{
    // A program file of a track unlike the sample's, as the export makes it.
    ::TrackMap programMap;
    for (int x = 0; x < TrackMap::Columns; ++x)
        programMap.write(x, 12, 200 + x % 16);
    TrackNumbers numbers{};
    numbers[CarXIndex(2)] = 9;
    numbers[HeadingIndex] = 48;
    numbers[CheckpointYMaxIndex(3)] = 30;
    const QByteArray block = ExportBlock(QStringLiteral("From the calculator"), programMap, numbers);
    WriteProtectedProgram(path("VLTRACK5.8xp").toStdString(), "VLTRACK5",
                          std::vector<uint8_t>(block.begin(), block.end()));
    ASSERT_TRUE(QFile::copy(SampleTrack, path("VLTRACK1.vlt")));
    LineBuffer buffer;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QFileInfo(SampleTrack).absolutePath());
    const LoadedTrack sample = ReadTrack(QStringLiteral("VLTRACK1"), buffer);
    QDir::setCurrent(previous);

    struct Case {
        QString file;
        QString title;
        QString readout; // after the opening
        ::TrackMap map;
    };
    const Case cases[] = {
        {path("VLTRACK1.vlt"), QStringLiteral("Vellomar Ring"), sample.label, LoadedMap(sample)},
        {path("VLTRACK5.8xp"), QStringLiteral("From the calculator"), QStringLiteral("Label1"), programMap},
    };
    QImage white(512, 256, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        start(c.file);
        ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        const Showing opened = showing();
        ASSERT_EQ(opened.map, c.map);
        ASSERT_EQ(opened.texts.back(), c.title);
        ASSERT_EQ(opened.readout, c.readout);
        EXPECT_EQ(form->History->stack()->count(), 1) << "the opening is one step";

        key(Qt::Key_Z, Qt::ControlModifier);
        const Showing undone = showing();
        EXPECT_EQ(undone.map, ::TrackMap{}) << "every cell 0";
        EXPECT_EQ(undone.screen, white) << "cells never drawn are white";
        QStringList atStart(NumberCount, QStringLiteral("0"));
        atStart << QStringLiteral("Edit_name");
        EXPECT_EQ(undone.texts, atStart);
        EXPECT_EQ(undone.readout, "Label1");
        EXPECT_EQ(form->ReadTrackNumbers(), TrackNumbers{});

        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(showing() == opened) << "the opened track again";
        EXPECT_EQ(form->History->stack()->count(), 1);
        form.reset();
    }
}

} // namespace
