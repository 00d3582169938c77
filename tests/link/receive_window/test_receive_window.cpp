// "Receive from calculator…" brings a track program into the editor as
// opening its program file does; "Cable" picks the cable of the window's
// transfers and keeps it; "Send" with Shift held sends every slot's program
// file of the folder in one session. The calculator is the virtual one on
// the libraries' virtual link; the window is driven on the offscreen platform.
#include "tests/link/harness/VirtualCalculator.h"
#include "tests/menu/MenuFixture.h"

#include "link/LinkCable.h"
#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"
#include "window/ProgramSender.h"
#include "window/ReceiveDialog.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <fstream>

namespace {

using namespace std::chrono_literals;

// A track's program: the export's block of a small track.
std::vector<uint8_t> TrackProgramBytes(const QString &title, int32_t code)
{
    TrackMap map;
    // Fills the whole of row 5 with `code`, so a test can read any column of that row to know the
    // map came through.
    for (int x = 0; x < TrackMap::Columns; ++x)
        map.write(x, 5, code);
    TrackNumbers numbers{};
    // Each number differs from the next, starting at 3, so a field filled from the wrong place
    // would show.
    for (int i = 0; i < NumberCount; ++i)
        numbers[std::size_t(i)] = 3 + i;
    const QByteArray block = ExportBlock(title, map, numbers);
    return std::vector<uint8_t>(block.begin(), block.end());
}

class ReceiveWindow : public MenuFixture {
protected:
    // Writes what the serving calculator holds: a program that is no track, then a track, then any
    // extra lines. NOTES is put first on purpose for the order check: the dialog is expected to
    // list the track above it. The stream closes on return, so the file is complete before a
    // calculator is started on it.
    std::string holding(const std::string &extra = {})
    {
        const std::string file = path(QStringLiteral("holding")).toStdString();
        std::ofstream out(file);
        out << HeldVariable("NOTES", 5, false, ProgramData({1, 2, 3}));
        const std::vector<uint8_t> track = ProgramData(TrackProgramBytes(QStringLiteral("Sur la glace"), 17));
        out << HeldVariable("VLTRACK7", 6, true, track);
        out << extra;
        return file;
    }

    // Runs `inside` on the receive dialog once it is open (it is modal).
    void onDialog(std::function<void(ReceiveDialog &)> inside)
    {
        // Must be called before ReceiveClick(), which blocks while the dialog is open: the zero
        // timer fires in the dialog's own event loop. That blocking is also why the tests' lambdas
        // can capture their locals by reference.
        QTimer::singleShot(0, [inside = std::move(inside)] {
            auto *dialog = qobject_cast<ReceiveDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no receive dialog";
            inside(*dialog);
        });
    }

    // True once reading has ended, with a list or with a failure, so callers still have to look at
    // the rows or the state. qWaitFor keeps handling events, which lets the dialog move on.
    static bool WaitListed(ReceiveDialog &dialog)
    {
        return QTest::qWaitFor([&] { return !dialog.reading(); }, 20000);
    }

    const LinkCable &Tie() { return *LinkCableNamed("tie"); }
};

TEST_F(ReceiveWindow, TheTrackProgramsComeFirstAndOneIsBroughtInAsOneStep)
{
    window->UseCableForThisRun(Tie());
    VirtualCalculator calculator("ti83p", "serve", holding());
    // Taken before the transfer, as the history is compared with it afterwards.
    const int before = steps();
    // The rows are copied out while the dialog is there and checked once ReceiveClick() has
    // returned.
    std::vector<QString> rows;
    std::vector<bool> enabled;
    onDialog([&](ReceiveDialog &dialog) {
        ASSERT_TRUE(WaitListed(dialog));
        for (int i = 0; i < dialog.list()->count(); ++i) {
            rows.push_back(dialog.list()->item(i)->text());
            enabled.push_back(dialog.list()->item(i)->flags() & Qt::ItemIsEnabled);
        }
        // Row 0 is the track if the order is right; the checks on the rows below confirm it.
        dialog.list()->setCurrentRow(0);
        QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    });
    window->ReceiveClick();
    // The serving calculator is given 100 ms to end by itself and is switched off after that.
    calculator.finish(100ms);

    // Stops here on a wrong count, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QStringLiteral("VLTRACK7  « Sur la glace »  (2105 octets, archivé)"));
    EXPECT_TRUE(enabled[0]);
    // The size shown counts the size word: 3 bytes and 2 make 5, as 2103 and 2 make the track's
    // 2105.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("NOTES  (5 octets, RAM) : "))) << rows[1].toStdString();
    EXPECT_FALSE(enabled[1]) << "a program that is no track is greyed";
    // As opening VLTRACK7.8xp: its slot, its fields, one step of the history.
    EXPECT_EQ(form->ComboBox_filename->currentText(), QStringLiteral("VLTRACK7"));
    EXPECT_EQ(form->Edit_name->text(), QStringLiteral("Sur la glace"));
    // Column 10 stands for the whole of row 5, which holder and editor should both have filled
    // with 17; the first number field is 3 for the same reason.
    EXPECT_EQ(form->TrackMap.read(10, 5), 17);
    EXPECT_EQ(form->NumberField(0)->value(), 3);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(window->outcome(), QStringLiteral("VLTRACK7 reçu de la calculatrice"));
    EXPECT_TRUE(QDir().entryList(QDir::Files).contains(QStringLiteral("holding")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("VLTRACK7.8xp"))) << "nothing is written";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The window goes on while the dialog reads; a cancel ends it at once and
// nothing of the track changes.
TEST_F(ReceiveWindow, TheWindowGoesOnWhileItReadsAndACancelStopsIt)
{
    window->UseCableForThisRun(Tie());
    VirtualCalculator calculator("ti83p", "serve:listing-silent", holding());
    const QString title = form->Edit_name->text();
    const int before = steps();
    int ticks = 0;
    // At 10 ms a tick, the 600 ms wait below leaves room for about 60; asking for more than 20
    // allows for a slow machine while still failing if the window is blocked.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer cancelled;
    bool stillReading = false;
    onDialog([&](ReceiveDialog &dialog) {
        // qWait runs the event loop, so both the dialog and the ticker go on during it.
        QTest::qWait(600);
        // Kept for a check after the dialog is gone: an ASSERT failing in here would return before
        // reject() and leave the modal dialog open.
        stillReading = dialog.reading();
        EXPECT_TRUE(dialog.state()->text().contains(QStringLiteral("Emulator (TI-83 Plus link protocol)")))
            << dialog.state()->text().toStdString();
        // Started just before the cancel and read once ReceiveClick() has returned, so it covers
        // closing the dialog and stopping the transfer.
        cancelled.start();
        dialog.reject();
    });
    window->ReceiveClick();
    const qint64 tookToCancel = cancelled.elapsed();
    calculator.finish(100ms);
    EXPECT_TRUE(stillReading) << "the calculator went silent: the dialog was still reading";
    EXPECT_GT(ticks, 20) << "the window's own timer ticked while the transfer ran";
    EXPECT_LT(tookToCancel, 500);
    EXPECT_EQ(form->Edit_name->text(), title);
    EXPECT_EQ(steps(), before);
}

TEST_F(ReceiveWindow, AFailureOfTheLinkShowsInTheDialog)
{
    window->UseCableForThisRun(Tie());
    VirtualCalculator calculator("ti83p", "serve:bad-checksum", holding());
    QString state;
    onDialog([&](ReceiveDialog &dialog) {
        // EXPECT and not ASSERT, so that reject() below is reached even on a failure and
        // ReceiveClick() can return. Reading ends here with an error and an empty list.
        EXPECT_TRUE(WaitListed(dialog));
        state = dialog.state()->text();
        EXPECT_EQ(dialog.list()->count(), 0);
        dialog.reject();
    });
    window->ReceiveClick();
    calculator.finish(100ms);
    EXPECT_TRUE(state.startsWith(QStringLiteral("La calculatrice a répondu quelque chose que le lien ne sait pas lire")))
        << state.toStdString();
}

TEST_F(ReceiveWindow, TheCableIsKeptAndTheCommandLinesCableIsForOneRun)
{
    QMenu *cable = window->actions().cable;
    ASSERT_NE(cable, nullptr);
    QStringList texts;
    // The texts are checked in order because the rest of the test picks the entries by index: 1 is
    // SilverLink, 3 the TI-84 Plus USB emulator.
    for (QAction *entry : cable->actions())
        texts << entry->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Automatic"), QStringLiteral("SilverLink"),
                                  QStringLiteral("Emulator (TI-83 Plus link protocol)"),
                                  QStringLiteral("Emulator (TI-84 Plus USB protocol)")}));
    EXPECT_TRUE(cable->actions()[0]->isChecked());
    // "Automatic" is the entry's text; the cable behind it is named "usb".
    EXPECT_EQ(form->SendCable->name, "usb");

    cable->actions()[1]->trigger();
    EXPECT_EQ(form->SendCable->name, "silverlink");
    EXPECT_TRUE(cable->actions()[1]->isChecked());
    EXPECT_FALSE(cable->actions()[0]->isChecked());
    start(); // a new run
    EXPECT_EQ(form->SendCable->name, "silverlink");
    // The menu is fetched through `window` again, as `cable` was taken in the run before.
    EXPECT_TRUE(window->actions().cable->actions()[1]->isChecked());

    // Set over the kept SilverLink on purpose: the next start() must bring back "silverlink",
    // neither this cable nor the automatic one.
    window->UseCableForThisRun(*LinkCableNamed("tie-usb"));
    EXPECT_EQ(form->SendCable->name, "tie-usb");
    EXPECT_TRUE(window->actions().cable->actions()[3]->isChecked());
    start();
    EXPECT_EQ(form->SendCable->name, "silverlink") << "--cable is for that run only";
}

// Send with Shift held: every slot's program file of the folder, in one
// session; a calculator that takes two, then is full, stops the rest, and
// the box says which went.
TEST_F(ReceiveWindow, ShiftSendSendsEverySlotOfTheFolder)
{
    window->UseCableForThisRun(Tie());
    // Three slots with gaps between them, so the send has to go by the files in the folder and not
    // by a run of numbers. Each title is its slot's name.
    for (const char *slot : {"VLTRACK2", "VLTRACK5", "VLTRACKA"}) {
        const std::vector<uint8_t> bytes = TrackProgramBytes(QString::fromLatin1(slot), 4);
        WriteProtectedProgram(path(QString::fromLatin1(slot) + ".8xp").toStdString(), slot, bytes);
    }
    // The extra line limits the calculator to two more programs, so the third of the three is
    // refused.
    VirtualCalculator calculator("ti83p", "serve", holding("room 2\n"));
    QTest::mouseClick(form->Button_send, Qt::LeftButton, Qt::ShiftModifier);
    // Read while the transfer has only just started: the outcome names the cable in use at that
    // point and is replaced by the end result checked last.
    EXPECT_TRUE(window->outcome().contains(QStringLiteral("Emulator (TI-83 Plus link protocol)")))
        << window->outcome().toStdString();
    // The calculator may be switched off only after the transfer is over; finish(100ms) any
    // earlier could cut the session short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Transfer->busy(); }, 30000));
    const CalculatorRecord record = calculator.finish(100ms);
    EXPECT_EQ(record.storedAll, (std::vector<std::string>{"VLTRACK2", "VLTRACK5"})) << record.errors;
    // One box for the whole session, not one for each program; the ASSERT also guards boxes[0]
    // below.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("VLTRACKA"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("Envoyés : VLTRACK2, VLTRACK5 ; non envoyés : VLTRACKA.")))
        << boxes[0].toStdString();
    EXPECT_EQ(window->outcome(), QString::fromUtf8("Programmes du dossier non envoyés"));
}

} // namespace
