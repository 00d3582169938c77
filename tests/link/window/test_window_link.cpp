// The window's export watched to its end, and its "Send" to a virtual
// calculator on the libraries' virtual link.
#include "tests/link/harness/VirtualCalculator.h"
#include "tests/window/FormFixture.h"

#include "packer/ProgramFile.h"
#include "track/ExportBlock.h"
#include "window/ExportWatch.h"
#include "window/ProgramSender.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <chrono>
#include <iostream>

namespace {

using namespace std::chrono_literals;

// Callers can't tell from the return that this failed: the ASSERT macros need a void function and
// leave just this helper, so a failed open marks the test as failed while the caller carries on.
// The owner's execute bit is added to the permissions the file already has, for scripts that are
// to be run.
void WriteFile(const QString &path, const QByteArray &bytes, bool runnable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    if (runnable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A file that cannot be opened reads as no bytes, the same as an empty one.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder of the window, with the build's asm.bat and packer on PATH
// unless a test puts its own asm.bat in the folder.
class WindowLinkTest : public FolderFixture {
protected:
    void SetUp() override
    {
        // The old PATH is kept and the packer's folder put in front of it before the base fixture
        // sets up, so whatever that starts already inherits the new value. TearDown goes the other
        // way round: the base fixture first, then PATH.
        m_path = qgetenv("PATH");
        qputenv("PATH", QByteArray(VL_PACKER_DIR) + ':' + m_path);
        FolderFixture::SetUp();
    }
    void TearDown() override
    {
        FolderFixture::TearDown();
        qputenv("PATH", m_path);
    }
    // Takes the packer's folder off PATH again for the rest of the test; nothing but the next
    // SetUp puts it back.
    void WithoutPacker() { qputenv("PATH", m_path); }

    // Waits, the event loop running, until `done` holds (at most `limit`).
    static bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 30s)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition is asked before the clock, so one that already holds returns true without
        // an event being run, and one that comes true during the last pass still counts.
        while (!done()) {
            if (clock.elapsed() > limit.count())
                return false;
            // Runs the events that are pending, for about 5 ms at most, and comes back sooner when
            // none are left, so the condition is asked again at short intervals.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // True at once when no export is running, so it says something about an export only after the
    // click that starts it. False means it was still running after WaitFor's 30 seconds.
    bool ExportEnded() { return WaitFor([this] { return !form->ExportRun->running(); }); }

    // Export -> .8xp of the slot, waited for; the program file's bytes.
    std::vector<uint8_t> ExportSlot(const QString &slot)
    {
        form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText(slot));
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        EXPECT_TRUE(ExportEnded());
        // The text after << is built only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        return ReadProtectedProgram(QFile::encodeName(path(slot + ".8xp")).toStdString()).bytes;
    }

    // Clicks "Send" and waits for its end; the counts of bytes the dialog
    // showed, in order.
    std::vector<std::pair<qint64, qint64>> SendAndWait(std::chrono::milliseconds limit = 30s)
    {
        std::vector<std::pair<qint64, qint64>> shown;
        // The spy is in place before the click, so an end signalled while the click is still being
        // handled is not missed.
        QSignalSpy ended(form->Transfer, &ProgramSender::ended);
        const QMetaObject::Connection watch = QObject::connect(
            form->Transfer, &ProgramSender::bytesShown, [&](qint64 sent, qint64 total) {
                shown.emplace_back(sent, total);
                // By the time the signal arrives the dialog must already hold the same two counts,
                // as these checks run inside the emission.
                EXPECT_EQ(form->Transfer->dialog()->value(), sent);
                EXPECT_EQ(form->Transfer->dialog()->maximum(), total);
            });
        QTest::mouseClick(form->Button_send, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return !ended.isEmpty(); }, limit));
        // The connected function writes to this call's local list, and the sender lives on after
        // the return. Left connected, a later send would write to a list that is gone.
        QObject::disconnect(watch);
        return shown;
    }

    void SetTitle(const QString &title) { form->Edit_name->setText(title); }

private:
    QByteArray m_path;
};

// --- The export watched to its end.

TEST_F(WindowLinkTest, TheExportsFailuresShowInTheErrorBox)
{
    const QByteArray longErrors = "Error: line\n" + QByteArray("x").repeated(400) + "\n" + "more\n";
    const struct {
        const char *what;
        QByteArray script; // asm.bat in the folder, or none
        const char *says;
        const char *alsoSays;
    } cases[] = {
        {"a failing script", "#!/bin/sh\necho 'VLTRACK0.asm:12: Error: bad byte' >&2\nexit 1\n", "asm.bat VLTRACK0 a échoué (code 1)",
         "VLTRACK0.asm:12: Error: bad byte"},
        {"no script", {}, "asm.bat est introuvable", "VLTRACK0.8xp n'a pas été fait"},
        {"a script that writes nothing", "#!/bin/sh\nexit 0\n", "n'a pas laissé de VLTRACK0.8xp neuf et complet", ""},
        {"a script that talks a lot", "#!/bin/sh\nfor i in $(seq 40); do echo \"line $i: " + QByteArray("y").repeated(100) + "\" >&2; done\nexit 3\n",
         "a échoué (code 3)", "[...]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // The script of the case before must go, or the case without a script would find it and
        // run it.
        QFile::remove(path("asm.bat"));
        // An empty script stands for none at all: with no asm.bat in the folder and the packer's
        // folder off PATH, there is none of the build's to fall back on. The cases after this one
        // run with the shorter PATH too, on scripts of their own.
        if (c.script.isEmpty())
            WithoutPacker();
        else
            WriteFile(path("asm.bat"), c.script, true);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        EXPECT_EQ(form->RecordCount, 1) << "painting stops after an export";
        ASSERT_TRUE(ExportEnded());
        // The end of the run and the box are two separate events, so the box gets a wait of its
        // own.
        ASSERT_TRUE(WaitFor([this] { return !boxes.empty(); }, 5s));
        ASSERT_EQ(boxes.size(), 1u);
        const QString &text = boxes[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.alsoSays))) << text.toStdString();
        // The talkative script writes 40 lines of 108 or 109 characters, over 4300 in all, so this
        // holds for it only if the messages are cut.
        EXPECT_LT(text.size(), 1200) << "the script's messages cut to a readable length";
        EXPECT_FALSE(QFile::exists(path("VLTRACK0.8xp")));
    }
}

TEST_F(WindowLinkTest, TheHandlerReturnsAtOnceAndTheTestDriveGoesOn)
{
    // A script that takes its time, then fails.
    WriteFile(path("asm.bat"), "#!/bin/sh\nsleep 0.5\necho slow >&2\nexit 1\n", true);
    int driveTicks = 0;
    QObject::connect(form->Timer_mov_car, &QTimer::timeout, [&] { ++driveTicks; });
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton); // test IA
    // The drive must be seen moving before the export starts; otherwise a drive that had not begun
    // would look like one held up by the script.
    ASSERT_TRUE(WaitFor([&] { return driveTicks > 0; }, 5s));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    // The handler is back while the script still runs.
    EXPECT_TRUE(form->ExportRun->running()) << "the handler waited for the script";
    EXPECT_TRUE(boxes.empty());
    const int before = driveTicks;
    ASSERT_TRUE(WaitFor([this] { return !boxes.empty(); }, 10s));
    // The count is taken just after the click and compared once the box is up, so the ticks
    // between fall in the time the script was running.
    EXPECT_GT(driveTicks, before + 10) << "the test drive stood still";
    EXPECT_TRUE(form->SpeedButton1->isChecked());
    // A second click on the checked button ends the test drive.
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
}

TEST_F(WindowLinkTest, ASuccessfulExportShowsNothing)
{
    const std::vector<uint8_t> program = ExportSlot(QStringLiteral("VLTRACK0"));
    EXPECT_EQ(program.size(), std::size_t(ExportBlockBytes));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowLinkTest, AnExportOnAFullDiskShowsTheErrorAndLeavesNoCutProgram)
{
    // A small file system of its own, filled but for room for the listing.
    const QString disk = path("disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    QProcess mount;
    // 64k is sixteen pages of 4096 bytes, so the filler below has little to write. Mounting takes
    // rights an ordinary user lacks, hence the skip instead of a failure.
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (root only): " << mount.readAllStandardError().toStdString();
    const QString previous = QDir::currentPath();
    // Undoes the mount however the test is left, also by a failed ASSERT, which returns early. The
    // working directory is moved out first, because a file system that is some process's current
    // directory is busy and cannot be unmounted.
    struct Unmount {
        QString disk, previous;
        ~Unmount()
        {
            QDir::setCurrent(previous);
            QProcess::execute(QStringLiteral("umount"), {disk});
        }
    } unmount{disk, previous};
    ASSERT_TRUE(QDir::setCurrent(disk));
    {
        QFile filler(QStringLiteral("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'f');
        // A write may stay in QFile's buffer and seem to succeed, so each page is flushed to meet
        // the real limit. The loop ends at the first page the disk refuses.
        while (filler.write(page) == page.size() && filler.flush()) {
        }
        filler.close();
        // Two pages free: the 5256-byte listing goes in, its program file
        // does not.
        ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - 2 * 4096)));
    }
    // The working directory is now the small disk, and that is where the export is to run out of
    // room. The listing's 5256 bytes are 4096 and 1160, so they take both free pages and leave
    // none for the program file.
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(ExportEnded());
    ASSERT_TRUE(WaitFor([this] { return !boxes.empty(); }, 5s));
    const QString &text = boxes[0].text;
    // Either message will do, as the lack of room may be met at the program file or at a write
    // before it.
    EXPECT_TRUE(text.contains("VLTRACK0.8xp n'a pas été fait") || text.contains("Erreur d'écriture"))
        << text.toStdString();
    // Matching the start of the name also catches a partial file left under the program's name
    // with something added to it.
    for (const QString &name : QDir(disk).entryList(QDir::Files))
        EXPECT_FALSE(name.startsWith("VLTRACK0.8xp")) << "a cut program file: " << name.toStdString();
}

// --- "Send".

struct Protocol {
    const char *calculator;
    const char *cable;
    const char *model; // as the status bar names the calculator
};

// Adds the protocol as a parameter to a fixture that is already a test, so each TEST_P runs once
// for each protocol with the same folder, PATH and helpers.
class WindowSendTest : public WindowLinkTest, public ::testing::WithParamInterface<Protocol> {
protected:
    void SetUp() override
    {
        WindowLinkTest::SetUp();
        // The cable is set after the base set-up, which has to have made the form by then.
        form->SendCable = LinkCableNamed(GetParam().cable);
    }
};

TEST_P(WindowSendTest, TheCalculatorReceivesTheSlotsProgram)
{
    SetTitle(QStringLiteral("Window send"));
    const std::vector<uint8_t> program = ExportSlot(QStringLiteral("VLTRACK3"));
    VirtualCalculator calculator(GetParam().calculator, "store");
    QSignalSpy outcomes(form.get(), &TForm1::outcome);
    const auto shown = SendAndWait();
    const CalculatorRecord record = calculator.finish();
    // The status bar names the calculator by its model.
    ASSERT_FALSE(outcomes.isEmpty());
    // The last outcome signalled is the one that counts; its first argument is the text.
    EXPECT_EQ(outcomes.back().front().toString(), QStringLiteral("VLTRACK3 envoyé à la %1").arg(GetParam().model));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(record.name, NameBytes("VLTRACK3")) << record.errors;
    EXPECT_EQ(record.type, 6u);
    EXPECT_EQ(record.data, ProgramData(program));
    EXPECT_EQ(record.stored, "VLTRACK3");
    ASSERT_FALSE(shown.empty()) << "the dialog showed the bytes sent";
    // The total is the block plus the two bytes of its size word, and the last count shown must
    // have reached it.
    EXPECT_EQ(shown.back(), std::make_pair(qint64(ExportBlockBytes + 2), qint64(ExportBlockBytes + 2)));
    EXPECT_EQ(form->Transfer->dialog(), nullptr) << "the dialog goes with the send";
    EXPECT_TRUE(form->Button_send->isEnabled());
}

TEST_P(WindowSendTest, ARunningExportOfTheSlotIsWaitedFor)
{
    // An older program file of the slot, of another track.
    SetTitle(QStringLiteral("Old"));
    // Leaves a complete and valid program file behind, so a send that did not wait would succeed
    // with the wrong track.
    ExportSlot(QStringLiteral("VLTRACK2"));
    SetTitle(QStringLiteral("New"));
    VirtualCalculator calculator(GetParam().calculator, "store");
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    // If the export had already ended here, the send would have nothing to wait for and the rest
    // would prove nothing.
    ASSERT_TRUE(form->ExportRun->running());
    QSignalSpy ended(form->Transfer, &ProgramSender::ended);
    QTest::mouseClick(form->Button_send, Qt::LeftButton);
    ASSERT_TRUE(form->Transfer->dialog());
    EXPECT_TRUE(form->Transfer->dialog()->labelText().startsWith("Attente de la fin de l'export de VLTRACK2"));
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));
    const CalculatorRecord record = calculator.finish();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    const std::vector<uint8_t> program =
        ReadProtectedProgram(QFile::encodeName(path("VLTRACK2.8xp")).toStdString()).bytes;
    ASSERT_EQ(record.data, ProgramData(program)) << record.errors;
    // The first two bytes are the size word, so index 2 is the block's first byte, where the title
    // begins: 'N' of "New", against 'O' of "Old".
    EXPECT_EQ(record.data[2 + 0], 'N') << "the new export's program, not the older file";
}

TEST_P(WindowSendTest, ARefusalShowsWhatHappenedAndWhatToTry)
{
    ExportSlot(QStringLiteral("VLTRACK0"));
    const QByteArray before = ReadFile(path("VLTRACK0.8xp"));
    VirtualCalculator calculator(GetParam().calculator, "memory-full");
    SendAndWait();
    calculator.finish(0ms);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("mémoire est pleine")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("réessayez")) << boxes[0].text.toStdString();
    // The refused send must leave the exported file as it was, so the user can try again without a
    // new export.
    EXPECT_EQ(ReadFile(path("VLTRACK0.8xp")), before);
}

TEST_P(WindowSendTest, ASilentCalculatorIsReportedWhileTheWindowGoesOn)
{
    ExportSlot(QStringLiteral("VLTRACK0"));
    VirtualCalculator calculator(GetParam().calculator, "silent");
    // A 10 ms timer of the window's thread, counted while the send waits.
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    // The timer belongs to the window's own thread and ticks only while that thread runs its
    // events. Three seconds of silence leave room for some 300 ticks, so asking for more than 20
    // still passes on a slow machine.
    beat.start(10);
    SendAndWait(30s);
    calculator.finish(0ms);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8("ne répond plus depuis 3 secondes"))) << boxes[0].text.toStdString();
    // The send waited out its silence limit while the window's timer went on.
    EXPECT_GT(ticks, 20) << "the window's thread was held up";
}

TEST_P(WindowSendTest, CancelStopsTheSendWithoutABox)
{
    ExportSlot(QStringLiteral("VLTRACK0"));
    VirtualCalculator calculator(GetParam().calculator, "silent");
    QSignalSpy ended(form->Transfer, &ProgramSender::ended);
    QTest::mouseClick(form->Button_send, Qt::LeftButton);
    bool counting = false;
    QObject::connect(form->Transfer, &ProgramSender::bytesShown, [&] { counting = true; });
    // Waiting for the first count shown puts the cancel in the middle of the transfer and not
    // before it.
    ASSERT_TRUE(WaitFor([&] { return counting; }, 10s));
    EXPECT_FALSE(form->Button_send->isEnabled()) << "one send at a time";
    // Takes a push button found in the dialog; the check of its text below makes sure it is the
    // cancel button before it is clicked.
    auto *cancel = form->Transfer->dialog()->findChild<QPushButton *>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), "Annuler");
    QElapsedTimer sinceCancel;
    // Started before the click, so the time the click's handler takes counts towards the half
    // second.
    sinceCancel.start();
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));
    // The link's program stops within half a second of the cancel, while
    // the calculator still says nothing.
    EXPECT_LT(sinceCancel.elapsed(), 500);
    calculator.finish(0ms);
    // The first argument of the end signal says whether the send succeeded. A cancel gives false
    // but, unlike a failure, brings up no box.
    EXPECT_FALSE(ended.front().front().toBool());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

// The suffixes are spelled out because GoogleTest does not accept a dash in a parameter's name,
// which rules out "ti84p-usb" and "tie-usb".
INSTANTIATE_TEST_SUITE_P(BothProtocols, WindowSendTest,
                         ::testing::Values(Protocol{"ti83p", "tie", "TI-83 Plus"},
                                           Protocol{"ti84p-usb", "tie-usb", "TI-84 Plus"}),
                         [](const auto &info) { return std::string(info.param.cable) == "tie" ? "TI83Plus" : "TI84PlusUsb"; });

TEST_F(WindowLinkTest, SendFailuresBeforeTheLink)
{
    form->SendCable = LinkCableNamed("tie");
    {
        // The turn lasts until the end of this block, so it is given up before the cases below put
        // calculators of their own on the link.
        VirtualLinkTurn turn; // nobody on the link
        ExportSlot(QStringLiteral("VLTRACK0"));
        SendAndWait();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains("émulateur")) << boxes[0].text.toStdString();
    }
    const struct {
        const char *what;
        QByteArray file; // VLTRACK5.8xp, or none
        const char *says;
    } cases[] = {
        {"no program file", {}, "Impossible d'ouvrir le fichier VLTRACK5.8xp : faites d'abord « Export -> .8xp »"},
        {"a cut program file", "**TI83F*\x1a\x0a", "VLTRACK5.8xp n'est pas le programme d'un circuit"},
    };
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK5"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        QFile::remove(path("VLTRACK5.8xp"));
        if (!c.file.isEmpty())
            WriteFile(path("VLTRACK5.8xp"), c.file);
        // A calculator ready to store is on the link even though the send should stop at the file:
        // if the link were used after all, its record would show a header.
        VirtualCalculator calculator("ti83p", "store");
        SendAndWait();
        const CalculatorRecord record = calculator.finish(0ms);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.says))) << boxes[0].text.toStdString();
        EXPECT_FALSE(record.headerSeen) << "the link was used for a bad file";
    }
}

// --- A hostile calculator, and many sends.

TEST_F(WindowLinkTest, AHostileCalculatorFailsTheSendAndTheWindowGoesOn)
{
    SetTitle(QStringLiteral("Kept"));
    ExportSlot(QStringLiteral("VLTRACK0"));
    const QByteArray before = ReadFile(path("VLTRACK0.8xp"));
    const struct {
        const char *calculator;
        const char *cable;
        std::string answer;
        bool named; // a forced fault the checks name
    } cases[] = {
        {"ti84p-usb", "tie-usb", "fault:empty-error", true},
        {"ti84p-usb", "tie-usb", "fault:small-buffer", true},
        {"ti84p-usb", "tie-usb", "fault:endless-continuation", true},
        {"ti83p", "tie", "fault:ack-cts-twice", true},
        {"ti83p", "tie", "hostile", false},
        {"ti84p-usb", "tie-usb", "hostile", false},
    };
    for (const auto &c : cases) {
        // A named fault is one fixed answer and runs once; the random ones run with seeds 0 to 3.
        // That makes 4 sends and 2 times 4, twelve in all.
        for (int seed = 0; seed < (c.named ? 1 : 4); ++seed) {
            SCOPED_TRACE(c.answer + " " + std::to_string(seed));
            boxes.clear();
            form->SendCable = LinkCableNamed(c.cable);
            VirtualCalculator calculator(c.calculator, c.answer, std::to_string(seed));
            SendAndWait();
            const CalculatorRecord record = calculator.finish(0ms);
            // Only a named fault has a known result. A random answer may still let the send
            // succeed, so those rounds are held to the weaker checks below.
            if (c.named) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_TRUE(boxes[0].text.contains("ne sait pas lire")) << boxes[0].text.toStdString();
                EXPECT_TRUE(boxes[0].text.contains("réessayez")) << boxes[0].text.toStdString();
            }
            EXPECT_LE(boxes.size(), 1u);
            // No box means the window took the send for done, which must then be true on the
            // calculator's side as well.
            if (boxes.empty()) {
                EXPECT_EQ(record.stored, "VLTRACK0") << "a send reported as done that the calculator did not take";
            }
            // The window goes on with its track, its file untouched.
            EXPECT_EQ(form->Edit_name->text(), "Kept");
            EXPECT_EQ(form->ComboBox_filename->currentText(), "VLTRACK0");
            EXPECT_TRUE(form->Button_send->isEnabled());
            EXPECT_EQ(ReadFile(path("VLTRACK0.8xp")), before);
        }
    }
}

int OpenDescriptors()
{
    // The entries are links, many of them to sockets and pipes; the System filter lets in those
    // that are not plain files.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From a line such as "VmRSS:  5120 kB", dropping the six characters of the label and trimming
    // leaves "5120 kB", whose first part gives 5120. The result is -1 when the file cannot be
    // opened or has no such line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

TEST_F(WindowLinkTest, FiftySendsKeepTheWindowsDescriptorsAndMemory)
{
    ExportSlot(QStringLiteral("VLTRACK0"));
    // Odd numbers go by USB and even ones by the link protocol, so fifty sends are 25 of each.
    // Each has a calculator of its own, gone when the call returns.
    const auto sendOnce = [this](int i) {
        const bool usb = i % 2 == 1;
        form->SendCable = LinkCableNamed(usb ? "tie-usb" : "tie");
        VirtualCalculator calculator(usb ? "ti84p-usb" : "ti83p", "store");
        SendAndWait();
        EXPECT_EQ(calculator.finish(0ms).stored, "VLTRACK0");
        EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    };
    // One send by each protocol comes before the first measurement, so that what is set up once
    // and kept is not counted as growth.
    sendOnce(0);
    sendOnce(1);
    const int descriptors = OpenDescriptors();
    const long memory = ResidentKiB();
    for (int i = 0; i < 50; ++i)
        sendOnce(i);
    // The number must be equal, not just close: a single descriptor lost per send would show as 50
    // more.
    EXPECT_EQ(OpenDescriptors(), descriptors) << "descriptors before and after 50 sends";
    const long grown = ResidentKiB() - memory;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps what is freed in its quarantine for a while.
    EXPECT_LT(grown, 64 * 1024) << "KiB grown over 50 sends";
#else
    // 4096 KiB over 50 sends is about 82 KiB a send, which leaves room for the allocator's own ups
    // and downs.
    EXPECT_LT(grown, 4 * 1024) << "KiB grown over 50 sends";
#endif
    std::cout << "50 window sends: descriptors " << descriptors << " -> " << OpenDescriptors() << ", resident "
              << memory << " KiB -> " << ResidentKiB() << " KiB\n";
}

TEST_F(WindowLinkTest, TheBytesSentReachTheDialogTenTimesASecondAndPaintWithTheNextFrame)
{
    ExportSlot(QStringLiteral("VLTRACK0"));
    form->SendCable = LinkCableNamed("tie-usb");
    VirtualCalculator calculator("ti84p-usb", "slow");
    QSignalSpy ended(form->Transfer, &ProgramSender::ended);
    QTest::mouseClick(form->Button_send, Qt::LeftButton);
    ASSERT_TRUE(form->Transfer->dialog());
    auto *bar = form->Transfer->dialog()->findChild<QProgressBar *>();
    ASSERT_TRUE(bar);
    // The value the bar last painted.
    struct PaintWatch : QObject {
        // -1 is no value the bar shows in a send, so it marks a bar not painted yet.
        int painted = -1;
        // A filter sees the paint event before the bar does, and the value read here is the one
        // about to be drawn. Returning false passes the event on, so the bar is still painted.
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = static_cast<QProgressBar *>(object)->value();
            return false;
        }
    } watch;
    bar->installEventFilter(&watch);
    std::vector<qint64> at;
    std::vector<qint64> sent;
    int paintedAtOnce = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(form->Transfer, &ProgramSender::bytesShown, [&](qint64 bytes, qint64) {
        at.push_back(clock.elapsed());
        sent.push_back(bytes);
        // The last painted value can equal the new count here only if the bar was repainted inside
        // the update itself, before control came back to the event loop.
        if (form->Transfer->dialog() && watch.painted == int(bytes))
            ++paintedAtOnce;
    });
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(calculator.finish().stored, "VLTRACK0");
    // Three counts are the fewest that give the loop below a gap to check, since it leaves out the
    // last one.
    ASSERT_GE(at.size(), 3u) << "a slow send shows its bytes along the way";
    // Ten times a second at most (the last count shows as the dialog goes).
    for (std::size_t i = 1; i + 1 < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], ProgramSender::ProgressEveryMs - 10) << i;
    EXPECT_EQ(paintedAtOnce, 0) << "the bar painted inside the update";
    // Without this, a bar that was not painted at all would pass the check above.
    EXPECT_NE(watch.painted, -1) << "the bar was painted at all";
}

TEST(ReadableScriptErrors, CutsToAReadableLength)
{
    // Blank lines are dropped and the spaces around a line trimmed.
    EXPECT_EQ(ReadableScriptErrors("a\n\n  b  \n"), "a\nb");
    EXPECT_EQ(ReadableScriptErrors(""), "");
    QByteArray many;
    for (int i = 0; i < 30; ++i)
        many += "line " + QByteArray::number(i) + "\n";
    const QStringList lines = ReadableScriptErrors(many).split(u'\n');
    EXPECT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines.back(), "[...]");
    const QString wide = ReadableScriptErrors(QByteArray(1000, 'w'));
    // A single long line is cut at 160 characters, and here the mark follows on the same line.
    EXPECT_EQ(wide, QString(160, u'w') + "[...]");
    // Six lines of 150 characters stay under both the line count and the line width, but with
    // their breaks make 905 characters. This leaves the limit on the whole text, 800, with 20 to
    // spare for the mark.
    EXPECT_LE(ReadableScriptErrors(QByteArray(150, 'z') + "\n" + QByteArray(150, 'z') + "\n" + QByteArray(150, 'z') + "\n"
                                   + QByteArray(150, 'z') + "\n" + QByteArray(150, 'z') + "\n" + QByteArray(150, 'z'))
                  .size(),
              800 + 20);
}

} // namespace
