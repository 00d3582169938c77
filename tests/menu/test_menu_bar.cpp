// The menu bar around the form: the client area as it was, every entry doing
// what its control does, the entries following the controls, the keys.
#include "MenuFixture.h"

#include "track/TrackFile.h"
#include "window/ExportWatch.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

namespace {

QAction *Entry(QMenuBar *bar, const QString &menu, const QString &text)
{
    for (QAction *top : bar->actions()) {
        if (top->text().remove(u'&') != menu)
            continue;
        for (QAction *entry : top->menu()->actions())
            if (entry->text().remove(u'&') == text)
                return entry;
    }
    return nullptr;
}

QStringList Entries(QMenuBar *bar, const QString &menu)
{
    QStringList texts;
    for (QAction *top : bar->actions())
        if (top->text().remove(u'&') == menu)
            for (QAction *entry : top->menu()->actions())
                texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text().remove(u'&'));
    return texts;
}

// Each widget of a form, in the order they were made, with where it lies in
// the form and what it says.
QStringList Controls(QWidget *form)
{
    QStringList lines;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->isWindow())
            continue;
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            text = edit->text();
        lines << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                     .arg(QString::fromLatin1(w->metaObject()->className()))
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(w->isVisibleTo(form) ? QStringLiteral("shown") : QStringLiteral("hidden"), text);
    }
    return lines;
}

QImage Pixels(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Keeps an object's paint events from the object and from the filters put on
// it before (so a window does not learn that its menu bar drew its first
// frame).
class PaintStop : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

} // namespace

using MenuBar = MenuFixture;

TEST_F(MenuBar, TheFormKeepsItsClientAreaAndEveryControlBelowTheMenuBar)
{
    QMenuBar *bar = window->menuBar();
    QStatusBar *status = window->statusBar();
    ASSERT_GT(bar->height(), 0);
    ASSERT_GT(status->height(), 0);
    // The form lies right under the menu bar, at its own size; the window
    // grows by the two bars alone.
    EXPECT_EQ(form->geometry(), QRect(0, bar->height(), 809, 664));
    EXPECT_EQ(window->size(), QSize(809, 664 + bar->height() + status->height()));
    // In the editor's font both bars are one line high: the scripts under a
    // real X server find the form from the window's height alone.
    EXPECT_EQ(bar->height(), status->height());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window is of fixed size";
    EXPECT_EQ(status->geometry().top(), bar->height() + 664);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(84, 101));

    // Every control where, as and what a form of its own shows.
    TForm1 alone;
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    EXPECT_EQ(Controls(form), Controls(&alone));
    // The readout and the whole client area look the same, pixel for pixel.
    alone.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&alone));
    const QImage aloneShown = Pixels(&alone);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(Pixels(form), aloneShown);
    EXPECT_EQ(window->windowTitle(), "Vellomar Track Editor");
}

// The entries go in their menus once the window's first frame is out (the
// fixture's window had it: every other test walks full menus). Before then a
// key works already, a menu that opens is filled first, and so are the menus
// of a window asked for its entries.
TEST_F(MenuBar, EntriesAreInTheirMenusFromTheFirstFrameAndKeysWorkBefore)
{
    const QStringList file({"Open...", "Save", "Save as...", "Load", "-", "Export -> .8xp", "Send",
                            "Receive from calculator…", "Cable", "-", "-", "Quit"});
    window = std::make_unique<MainWindow>(OpenInWindow);
    form = window->form();
    QMenuBar *bar = window->menuBar();
    PaintStop stop;
    bar->installEventFilter(&stop);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(Entries(bar, "File"), QStringList()) << "no frame of the menu bar yet, no entries";

    ASSERT_TRUE(focusOn(form->Edit_name));
    QTest::keyClick(form->Edit_name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(path("VLTRACK0.vlt"))) << "Ctrl+S saved";
    QTest::keyClick(form->Edit_name, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(requests.size(), 1u) << "Ctrl+O opened the file dialog";
    const QString title = form->Edit_name->text();
    form->Edit_name->setText(QStringLiteral("Vellomar Ring"));
    QTest::keyClick(form->SEx_1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->text(), title) << "Ctrl+Z undid the title";
    EXPECT_EQ(Entries(bar, "File"), QStringList());

    // A menu that opens before the first frame: every menu is full.
    QMenu *edit = bar->actions().at(1)->menu();
    edit->popup(window->mapToGlobal(QPoint(40, 0)));
    EXPECT_EQ(Entries(bar, "File"), file);
    // Redo names the step undone before the menus were filled.
    EXPECT_EQ(Entries(bar, "Edit"),
              QStringList({"Undo", "Redo Edit", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select all", "Select"}));
    edit->close();
    bar->removeEventFilter(&stop);

    // A window never shown, asked for its entries.
    MainWindow hidden(OpenInWindow);
    EXPECT_EQ(Entries(hidden.menuBar(), "Track"), QStringList());
    EXPECT_EQ(hidden.actions().file->actions().size(), file.size());
    EXPECT_EQ(Entries(hidden.menuBar(), "File"), file);
    EXPECT_EQ(Entries(hidden.menuBar(), "Track"), QStringList({"test IA", "Check laps..."}));
}

TEST_F(MenuBar, TheMenusHoldEveryCommandInThePlatformsOrderWithTheirKeys)
{
    QMenuBar *bar = window->menuBar();
    QStringList menus;
    for (QAction *top : bar->actions())
        menus << top->text().remove(u'&');
    EXPECT_EQ(menus, QStringList({"File", "Edit", "View", "Track", "Help"}));
    EXPECT_EQ(Entries(bar, "File"),
              QStringList({"Open...", "Save", "Save as...", "Load", "-", "Export -> .8xp", "Send",
                           "Receive from calculator…", "Cable", "-", "-", "Quit"}));
    EXPECT_EQ(Entries(bar, "Edit"),
              QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select all", "Select"}));
    EXPECT_EQ(Entries(bar, "View"),
              QStringList({"Show element", "Calculator view", "-", "Zoom in", "Zoom out", "Actual size"}));
    EXPECT_EQ(Entries(bar, "Track"), QStringList({"test IA", "Check laps..."}));
    EXPECT_EQ(Entries(bar, "Help"), QStringList({"Keys and mouse", "About"}));

    const struct {
        const char *menu, *entry;
        QKeySequence key;
    } keys[] = {
        {"File", "Open...", QKeySequence(QKeySequence::Open)},
        {"File", "Save", QKeySequence(QKeySequence::Save)},
        {"File", "Save as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"File", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Edit", "Undo", QKeySequence(QKeySequence::Undo)},
        {"Edit", "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"Edit", "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"Edit", "Cut", QKeySequence(QKeySequence::Cut)},
        {"Edit", "Copy", QKeySequence(QKeySequence::Copy)},
        {"Edit", "Paste", QKeySequence(QKeySequence::Paste)},
        {"Edit", "Delete", QKeySequence(Qt::Key_Delete)},
        {"Edit", "Select all", QKeySequence(QKeySequence::SelectAll)},
        {"View", "Zoom in", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"View", "Zoom in", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"View", "Zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"View", "Actual size", QKeySequence(Qt::CTRL | Qt::Key_0)},
    };
    for (const auto &k : keys) {
        QAction *entry = Entry(bar, k.menu, k.entry);
        ASSERT_NE(entry, nullptr) << k.entry;
        EXPECT_TRUE(entry->shortcuts().contains(k.key)) << k.entry << " " << k.key.toString().toStdString();
        EXPECT_FALSE(entry->statusTip().isEmpty()) << k.entry;
    }
}

// Each entry clicks its control: the same files and the same history as a
// press of the control.
TEST_F(MenuBar, SaveLoadAndExportFromTheMenuDoWhatTheirButtonsDo)
{
    const MenuActions &a = window->actions();
    WriteBytes(path("VLTRACK1.vlt"), ReadBytes(SampleTrack));
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));

    a.load->trigger();
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(form->Edit_name->text(), "Vellomar Ring");
    EXPECT_EQ(form->History->stack()->undoText(), "Load");
    EXPECT_EQ(window->outcome(), "VLTRACK1.vlt chargé");
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    EXPECT_EQ(steps(), 2) << "the button's Load is a step as the entry's is";

    // Save from the menu writes what the button writes.
    a.save->trigger();
    const QByteArray fromMenu = ReadBytes(path("VLTRACK1.vlt"));
    EXPECT_EQ(fromMenu, ReadBytes(SampleTrack));
    QFile::remove(path("VLTRACK1.vlt"));
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(path("VLTRACK1.vlt")), fromMenu);
    EXPECT_EQ(window->outcome(), "VLTRACK1.vlt enregistré");

    // The export from the menu writes the listing the button writes, and
    // reports the missing script in the same box.
    a.exportProgram->trigger();
    QTRY_COMPARE(boxes.size(), 1);
    const QByteArray listing = ReadBytes(path("VLTRACK1.asm"));
    EXPECT_FALSE(listing.isEmpty());
    QFile::remove(path("VLTRACK1.asm"));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QTRY_COMPARE(boxes.size(), 2);
    EXPECT_EQ(ReadBytes(path("VLTRACK1.asm")), listing);
    EXPECT_EQ(boxes[0], boxes[1]);
    EXPECT_EQ(window->outcome(), QString::fromUtf8("Échec de l'export de VLTRACK1"));

    // A send without a program file: the box says why, the status bar what
    // became of it.
    a.send->trigger();
    QTRY_COMPARE(boxes.size(), 3);
    EXPECT_TRUE(boxes[2].startsWith("Impossible d'ouvrir le fichier VLTRACK1.8xp")) << boxes[2].toStdString();
    QTRY_COMPARE(window->outcome(), QString::fromUtf8("VLTRACK1 non envoyé"));

    // A Load that fails says so in the box and in the status bar.
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK7"));
    a.load->trigger();
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[3], "Impossible d'ouvrir le fichier VLTRACK7.vlt.");
    EXPECT_EQ(window->outcome(), "Impossible d'ouvrir le fichier VLTRACK7.vlt");
}

// An export that asm.bat turns into a program file says so in the status
// bar, with the program's size.
TEST_F(MenuBar, AGoodExportShowsTheProgramWrittenInTheStatusBar)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray(VL_PACKER_DIR) + ':' + path);
    WriteBytes(this->path("VLTRACK1.vlt"), ReadBytes(SampleTrack));
    form->ComboBox_filename->selectByProgram(form->ComboBox_filename->findText("VLTRACK1"));
    window->actions().load->trigger();
    window->actions().exportProgram->trigger();
    EXPECT_EQ(window->outcome(), QString::fromUtf8("VLTRACK1.asm écrit, asm.bat en cours"));
    const bool ended = QTest::qWaitFor([&] { return !form->ExportRun->running(); }, 60000);
    qputenv("PATH", path);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    const qint64 size = QFileInfo(this->path("VLTRACK1.8xp")).size();
    EXPECT_EQ(size, 2179);
    EXPECT_EQ(window->outcome(), QString::fromUtf8("VLTRACK1.8xp écrit (%1 octets)").arg(size));
}

TEST_F(MenuBar, CheckedAndEnabledEntriesFollowTheirControlsBothWays)
{
    const MenuActions &a = window->actions();
    struct Case {
        QAction *entry;
        QAbstractButton *control;
    };
    const Case cases[] = {{a.showElement, form->CB_show}, {a.calculatorView, form->CB_calculator},
                          {a.testDrive, form->SpeedButton1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->text().toStdString());
        ASSERT_TRUE(c.entry->isCheckable());
        EXPECT_FALSE(c.entry->isChecked());
        c.entry->trigger();
        EXPECT_TRUE(c.control->isChecked());
        EXPECT_TRUE(c.entry->isChecked());
        QTest::mouseClick(c.control, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_FALSE(c.control->isChecked());
        EXPECT_FALSE(c.entry->isChecked());
        QTest::mouseClick(c.control, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_TRUE(c.entry->isChecked());
        c.entry->trigger();
        EXPECT_FALSE(c.control->isChecked());
    }
    // What the handlers did: the overlay shows and hides, the view switches,
    // the drive's timer runs and rests.
    a.showElement->trigger();
    EXPECT_TRUE(form->Image_element->isVisible());
    a.showElement->trigger();
    EXPECT_FALSE(form->Image_element->isVisible());
    a.testDrive->trigger();
    EXPECT_TRUE(form->Timer_mov_car->isActive());
    a.testDrive->trigger();
    EXPECT_FALSE(form->Timer_mov_car->isActive());

    // Enabled as the control is.
    for (QAbstractButton *control : {static_cast<QAbstractButton *>(form->Button_send),
                                     static_cast<QAbstractButton *>(form->Button5)}) {
        QAction *entry = control == form->Button5 ? a.save : a.send;
        control->setEnabled(false);
        EXPECT_FALSE(entry->isEnabled());
        control->setEnabled(true);
        EXPECT_TRUE(entry->isEnabled());
    }
}

TEST_F(MenuBar, UndoAndRedoNameTheirStepAndTakeTheHistorysWay)
{
    const MenuActions &a = window->actions();
    EXPECT_FALSE(a.undo->isEnabled());
    EXPECT_FALSE(a.redo->isEnabled());
    QTest::mousePress(form->Image2->window()->windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                      form->Image2->mapTo(window.get(), QPoint(20, 20)));
    QTest::mouseRelease(form->Image2->window()->windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
                        form->Image2->mapTo(window.get(), QPoint(20, 20)));
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(a.undo->text(), "Undo Fill");
    EXPECT_TRUE(a.undo->isEnabled());
    const ::TrackMap filled = form->TrackMap;
    a.undo->trigger();
    EXPECT_EQ(form->TrackMap, ::TrackMap());
    EXPECT_EQ(a.redo->text(), "Redo Fill");
    EXPECT_EQ(a.undo->text(), "Undo");
    EXPECT_FALSE(a.undo->isEnabled());
    a.redo->trigger();
    EXPECT_EQ(form->TrackMap, filled);
}

// The keys of the menus work wherever the focus is; in a text field the
// field's own keys stay the field's.
TEST_F(MenuBar, MenuKeysWorkWhereverTheFocusIsAndTextFieldsKeepTheirOwn)
{
    for (QWidget *focus : {static_cast<QWidget *>(form->Edit_name), static_cast<QWidget *>(form->SEx_1),
                           static_cast<QWidget *>(form->ComboBox_filename), static_cast<QWidget *>(form->ScrollBar1)}) {
        SCOPED_TRACE(focus->metaObject()->className());
        QFile::remove(path("VLTRACK0.vlt"));
        ASSERT_TRUE(focusOn(focus));
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QFileInfo::exists(path("VLTRACK0.vlt"))) << "Ctrl+S saved";
        const size_t asked = requests.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(requests.size(), asked + 1) << "Ctrl+O opened the file dialog";
        EXPECT_EQ(requests.back().kind, FileDialogRequest::Kind::Open);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(requests.size(), asked + 2) << "Ctrl+Shift+S asked where to save";
        EXPECT_EQ(requests.back().kind, FileDialogRequest::Kind::Save);
    }

    // The focus on no control at all (after a press on the map, which takes
    // none): the keys reach the menus still.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QTest::mouseClick(form->Image2->window()->windowHandle(), Qt::RightButton, {},
                      form->Image2->mapTo(window.get(), QPoint(30, 30)));
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QFile::remove(path("VLTRACK0.vlt"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(path("VLTRACK0.vlt"))) << "Ctrl+S saved with the focus on the map";
    const size_t asked = requests.size();
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(requests.size(), asked + 1);

    // Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Delete act on the title's text.
    ASSERT_TRUE(focusOn(form->Edit_name));
    form->Edit_name->setText("Ring");
    QTest::keyClick(form->Edit_name, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->selectedText(), "Ring");
    QTest::keyClick(form->Edit_name, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(form->Edit_name, Qt::Key_End);
    QTest::keyClick(form->Edit_name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->text(), "RingRing");
    QTest::keyClick(form->Edit_name, Qt::Key_Home);
    QTest::keyClick(form->Edit_name, Qt::Key_Delete);
    EXPECT_EQ(form->Edit_name->text(), "ingRing");
    QTest::keyClick(form->Edit_name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->Edit_name, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->text(), "");

    // Ctrl+Z in the field undoes the track's last step (the field's edit,
    // its keystrokes together), from the menu's key as before.
    const int before = steps();
    QTest::keyClick(form->Edit_name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");
    EXPECT_EQ(form->History->stack()->index(), before - 1);
    QTest::keyClick(form->ComboBox_filename, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form->Edit_name->text(), "");
}

// The map's entries run what their keys run, their keys fire once with the
// menu bar there, and they are enabled while there is something to do.
TEST_F(MenuBar, TheMapsEntriesRunWhatTheirKeysRunAndFollowTheirState)
{
    QMenuBar *bar = window->menuBar();
    QAction *select = Entry(bar, "Edit", "Select");
    ASSERT_TRUE(select);
    select->trigger();

    // Nothing selected: nothing to cut, copy or delete.
    EXPECT_FALSE(Entry(bar, "Edit", "Cut")->isEnabled());
    EXPECT_FALSE(Entry(bar, "Edit", "Delete")->isEnabled());
    Entry(bar, "Edit", "Select all")->trigger();
    EXPECT_EQ(form->Selection(), QRect(0, 0, 64, 32));
    ASSERT_TRUE(Entry(bar, "Edit", "Cut")->isEnabled());
    const int before = steps();
    Entry(bar, "Edit", "Cut")->trigger();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(form->History->stack()->undoText(), "Cut");
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-vellomar-cells"));
    Entry(bar, "Edit", "Paste")->trigger();
    EXPECT_TRUE(form->Floating());
    select->trigger();
    EXPECT_FALSE(form->CB_select->isChecked());
    EXPECT_TRUE(form->Selection().isEmpty()) << "unchecking clears the selection";
    EXPECT_FALSE(Entry(bar, "Edit", "Copy")->isEnabled());

    // With "Select" checked the map takes Ctrl+A and Delete from the title
    // field (its text all selected by the focus), once.
    ASSERT_TRUE(focusOn(form->Edit_name));
    select->trigger();
    QTest::keyClick(form->Edit_name, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->Selection(), QRect(0, 0, 64, 32));
    QTest::keyClick(form->Edit_name, Qt::Key_Delete);
    EXPECT_EQ(form->Edit_name->text(), "Edit_name");

    QAction *in = Entry(bar, "View", "Zoom in"), *out = Entry(bar, "View", "Zoom out"),
            *actual = Entry(bar, "View", "Actual size");
    EXPECT_FALSE(out->isEnabled());
    EXPECT_FALSE(actual->isEnabled());
    for (int zoom = 2; zoom <= 4; ++zoom) {
        in->trigger();
        EXPECT_EQ(form->Zoom.zoom(), zoom);
    }
    EXPECT_FALSE(in->isEnabled());
    out->trigger();
    EXPECT_EQ(form->Zoom.zoom(), 3);
    actual->trigger();
    EXPECT_EQ(form->Zoom.zoom(), 1);
    // The key once: Ctrl+= from the field is one step, not one for the entry too.
    QTest::keyClick(form->Edit_name, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(form->Zoom.zoom(), 2);
}

TEST_F(MenuBar, QuitClosesTheWindowAndHelpOpensItsWindows)
{
    window->actions().keys->trigger();
    QWidget *keys = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Keys and mouse")
            keys = w;
    ASSERT_NE(keys, nullptr);
    const QString keysText = keys->findChild<QPlainTextEdit *>()->toPlainText();
    for (const char *word : {"Ctrl+Z", "Ctrl+Y", "Maj", "Ctrl", "Area", "palette", "Ctrl+O", "Ctrl+S", "Select", "Ctrl+V", "Ctrl+0", "molette"})
        EXPECT_TRUE(keysText.contains(QString::fromUtf8(word))) << word;
    window->actions().about->trigger();
    QWidget *about = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "About")
            about = w;
    ASSERT_NE(about, nullptr);
    const QString aboutText = about->findChild<QPlainTextEdit *>()->toPlainText();
    EXPECT_TRUE(aboutText.contains("MIT"));
    EXPECT_TRUE(aboutText.contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(aboutText.contains(QCoreApplication::applicationVersion()));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(form->ComboBox_filename, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(questions.empty()) << "an unchanged track closes at once";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MenuBar, EveryControlThatDoesMoreThanItSaysHasATip)
{
    for (QWidget *control :
         {static_cast<QWidget *>(form->Image2), static_cast<QWidget *>(form->Image_element),
          static_cast<QWidget *>(form->Image1), static_cast<QWidget *>(form->CheckBox1),
          static_cast<QWidget *>(form->CB_calculator), static_cast<QWidget *>(form->Button_send),
          static_cast<QWidget *>(form->SpeedButton1), static_cast<QWidget *>(form->ScrollBar1),
          static_cast<QWidget *>(form->Image_dir), static_cast<QWidget *>(form->ComboBox_filename),
          static_cast<QWidget *>(form->CB_show), static_cast<QWidget *>(form->CB_select)})
        EXPECT_FALSE(control->toolTip().isEmpty()) << control->metaObject()->className();
    for (const char *word : {"Ctrl", "Maj", "gauche", "droit"})
        EXPECT_TRUE(form->Image2->toolTip().contains(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(form->ScrollBar1->toolTip().contains("1 ms"));
    EXPECT_TRUE(form->ScrollBar1->toolTip().contains("100 ms"));

    // A menu entry's tip shows in the status bar while it is pointed at, and
    // the last outcome comes back after it.
    form->Button5->click();
    window->actions().load->showStatusText(window.get());
    EXPECT_EQ(window->statusBar()->currentMessage(), window->actions().load->statusTip());
    window->statusBar()->clearMessage();
    EXPECT_EQ(window->outcome(), "VLTRACK0.vlt enregistré");
}

// The map's own commands sit in the Edit and View menus: an entry runs what
// its key runs, and follows the map's state.
TEST_F(MenuBar, TheMapsSelectionAndZoomSitInTheMenus)
{
    QMenuBar *bar = window->menuBar();
    QAction *mode = Entry(bar, "Edit", "Select");
    QAction *all = Entry(bar, "Edit", "Select all");
    QAction *cut = Entry(bar, "Edit", "Cut");
    QAction *zoomIn = Entry(bar, "View", "Zoom in");
    QAction *actual = Entry(bar, "View", "Actual size");
    ASSERT_TRUE(mode && all && cut && zoomIn && actual);
    EXPECT_TRUE(mode->isCheckable());
    mode->trigger();
    EXPECT_TRUE(form->CB_select->isChecked());
    QTest::mouseClick(form->CB_select, Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_FALSE(mode->isChecked());

    EXPECT_FALSE(cut->isEnabled());
    all->trigger();
    EXPECT_EQ(form->Selection(), QRect(0, 0, 64, 32));
    EXPECT_TRUE(cut->isEnabled());

    EXPECT_FALSE(actual->isEnabled());
    zoomIn->trigger();
    EXPECT_EQ(form->Zoom.zoom(), 2);
    EXPECT_TRUE(actual->isEnabled());
    actual->trigger();
    EXPECT_EQ(form->Zoom.zoom(), 1);
    for (QAction *entry : {mode, all, cut, zoomIn, actual})
        EXPECT_FALSE(entry->statusTip().isEmpty()) << entry->text().toStdString();
}
