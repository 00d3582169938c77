// Closing with unsaved changes, the lap readout of the test drive and
// "Check laps...", beside the built program's --check.
#include "MenuFixture.h"

#include "window/LapCheckDialog.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

struct Laps {
    qint64 completed = 0, inOrder = 0, last = -1;
    bool operator==(const Laps &) const = default;
};

void PrintTo(const Laps &laps, std::ostream *os)
{
    *os << "{" << laps.completed << " laps, " << laps.inOrder << " in order, last " << laps.last << "}";
}

// What vellomar --check prints for the slot in `folder` after `ticks`
// ticks: its summary lines, and the laps they tell.
QStringList CheckSummary(const QString &folder, qint64 ticks)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(VL_PROGRAM), {"--check", "VLTRACK1", "--ticks", QString::number(ticks)});
    EXPECT_TRUE(process.waitForFinished(60000));
    QStringList summary;
    for (const QString &line : QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("tick ")))
            summary << line;
    return summary;
}

Laps LapsOfSummary(const QStringList &summary)
{
    Laps laps;
    static const QRegularExpression counts(QStringLiteral("^laps completed: (\\d+), in order: (\\d+)$"));
    static const QRegularExpression lap(QStringLiteral("^lap \\d+: ticks \\d+ to \\d+ \\((\\d+) ticks\\)"));
    for (const QString &line : summary) {
        if (const auto m = counts.match(line); m.hasMatch()) {
            laps.completed = m.captured(1).toLongLong();
            laps.inOrder = m.captured(2).toLongLong();
        }
        if (const auto m = lap.match(line); m.hasMatch())
            laps.last = m.captured(1).toLongLong();
    }
    return laps;
}

// The readout's four lines: laps, in order, the last lap's ticks, ticks.
Laps LapsOfReadout(const QString &text, qint64 *ticks)
{
    static const QRegularExpression readout(
        QStringLiteral("^tours : (\\d+)\\nen ordre : (\\d+)\\ndernier : (\\d+|-)\\ntics : (\\d+)$"));
    const auto m = readout.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    *ticks = m.captured(4).toLongLong();
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong(),
            m.captured(3) == u"-" ? -1 : m.captured(3).toLongLong()};
}

LapCheckDialog *OpenCheckDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<LapCheckDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

using Closing = MenuFixture;

TEST_F(Closing, AnUnchangedTrackClosesAtOnce)
{
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(window->isVisible());

    // A change taken back by undo is no change.
    start();
    form->Edit_name->setText("Gone again");
    window->actions().undo->trigger();
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(questions.empty());
}

TEST_F(Closing, ChangesNotSavedAskInFrenchToSaveDiscardOrCancel)
{
    form->Edit_name->setText("Mine");
    questionAnswers = {2};
    EXPECT_FALSE(closeWindow()) << "cancel keeps the window";
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttons, QStringList({"Enregistrer", "Ne pas enregistrer", "Annuler"}));
    EXPECT_TRUE(questions[0].text.contains("VLTRACK0.vlt"));
    EXPECT_TRUE(questions[0].text.contains("modifications")) << questions[0].text.toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form->Edit_name->text(), "Mine");

    // Quit asks the same.
    questionAnswers = {2};
    QTest::keyClick(form->ComboBox_filename, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(window->isVisible());

    // Save writes the slot's file and closes.
    questionAnswers = {0};
    EXPECT_TRUE(closeWindow());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ReadBytes(path("VLTRACK0.vlt")).contains("Mine"));

    // Discard closes and writes nothing.
    start();
    QFile::remove(path("VLTRACK0.vlt"));
    form->Edit_name->setText("Lost on purpose");
    questionAnswers = {1};
    EXPECT_TRUE(closeWindow());
    EXPECT_FALSE(QFileInfo::exists(path("VLTRACK0.vlt")));

    // A Save marks the track unchanged; a change after it asks again.
    start();
    form->Edit_name->setText("Saved");
    form->Button5->click();
    questions.clear();
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(questions.empty());
}

TEST_F(Closing, ASaveThatFailsShowsItsMessageAndKeepsTheWindow)
{
    ASSERT_TRUE(QDir().mkpath(path("VLTRACK0.vlt")));
    form->Edit_name->setText("Mine");
    questionAnswers = {0};
    EXPECT_FALSE(closeWindow());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Impossible de créer le fichier VLTRACK0.vlt")) << boxes[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(form->HasUnsavedChanges());
}

using LapReadout = MenuFixture;

// The same track, the same ticks: the window's readout and --check agree.
TEST_F(LapReadout, TheReadoutOfADriveAgreesWithCheckForTheSameTicks)
{
    ASSERT_TRUE(WriteBytes(path("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(form->Label_laps->text(), "") << "blank before any drive";
    EXPECT_EQ(form->Label_laps->geometry(), QRect(696, 512, 86, 56));

    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(form->Timer_mov_car->isActive());
    // Two laps and some: the sample's laps take about a thousand ticks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Laps && form->Laps->ticks() >= 2600; }, 60000));
    qint64 shownTicks = 0;
    LapsOfReadout(form->Label_laps->text(), &shownTicks);
    EXPECT_GT(shownTicks, 0) << "the readout follows the drive";
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    ASSERT_FALSE(form->Timer_mov_car->isActive());

    qint64 ticks = 0;
    const Laps shown = LapsOfReadout(form->Label_laps->text(), &ticks);
    EXPECT_GE(ticks, 2600);
    EXPECT_GE(shown.completed, 2);
    EXPECT_EQ(shown, LapsOfSummary(CheckSummary(path(""), ticks)));

    // A change of the track blanks it.
    form->SEx_2->setValue(3);
    EXPECT_EQ(form->Label_laps->text(), "");
}

TEST_F(LapReadout, CheckLapsShowsChecksSummaryOfTheTrackAsItStands)
{
    ASSERT_TRUE(WriteBytes(path("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    window->actions().checkLaps->trigger();
    LapCheckDialog *dialog = OpenCheckDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ticksField()->text(), "10000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->running(); }, 60000));
    const QStringList check = CheckSummary(path(""), 10000);
    ASSERT_GE(check.size(), 2);
    EXPECT_EQ(dialog->summary()->toPlainText(), check.join(u'\n'));
    // Its text can be selected and copied.
    EXPECT_TRUE(dialog->summary()->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The fields as they stand, not the file: another start, another drive.
    dialog->close();
    form->SEx_1->setValue(5);
    window->actions().checkLaps->trigger();
    dialog = OpenCheckDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->running(); }, 60000));
    EXPECT_NE(dialog->summary()->toPlainText(), check.join(u'\n'));
    dialog->close();
}

// Long checks run beside the window: its timers tick, and a cancel ends
// the run.
TEST_F(LapReadout, ALongCheckLeavesTheWindowRespondingAndCanBeCancelled)
{
    ASSERT_TRUE(WriteBytes(path("VLTRACK1.vlt"), ReadBytes(SampleTrack)));
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    window->actions().checkLaps->trigger();
    LapCheckDialog *dialog = OpenCheckDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->running(); }, 60000));
    bool cancelled = false;
    int ended = 0;
    QObject::connect(dialog, &LapCheckDialog::ended, [&](bool c) {
        cancelled = c;
        ++ended;
    });
    const auto run = [&](const char *ticks) {
        dialog->ticksField()->setText(QString::fromLatin1(ticks));
        QTest::mouseClick(dialog->runButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog->running());
        EXPECT_FALSE(dialog->runButton()->isEnabled());
    };

    // Ten million ticks, to the end, while the test drive's timer goes on.
    ended = 0;
    const qint64 before = form->Laps->ticks();
    run("10000000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 120000));
    EXPECT_FALSE(cancelled);
    EXPECT_GT(form->Laps->ticks(), before) << "the window's timer ticked during the run";
    EXPECT_TRUE(dialog->summary()->toPlainText().startsWith("laps completed: "));
    EXPECT_TRUE(dialog->summary()->toPlainText().contains("end: tick 10000000,"));

    // Ten million ticks cancelled at once.
    ended = 0;
    run("10000000");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 5000));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(dialog->summary()->toPlainText().startsWith(QString::fromUtf8("Contrôle annulé après ")))
        << dialog->summary()->toPlainText().toStdString();
    EXPECT_TRUE(dialog->runButton()->isEnabled());

    // A run far longer: the window's timer ticks on for as long as it runs.
    ended = 0;
    const qint64 during = form->Laps->ticks();
    run("100000000000");
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(dialog->running());
    EXPECT_GT(form->Laps->ticks() - during, 30) << "the window's timer ticked on";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 5000));
    EXPECT_TRUE(cancelled);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);

    // A run still going when the dialog goes is stopped with it.
    run("100000000000");
    delete dialog;
}
