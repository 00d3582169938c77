// The menu bar, built in one place from the form's controls and commands.
#include "window/Menus.h"

#include "platform/widgets/ErrorBox.h"
#include "window/MainWindow.h"
#include "window/ReceiveDialog.h"
#include "window/mm.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// An entry that stands for a control: triggering it clicks the control (so
// its own handler runs), and the entry is enabled and checked as the control
// is, at every change of either.
class ControlEntry : public QObject {
public:
    // The entry is a child of its action and goes with it, which is why ControlAction() can create
    // one without keeping the pointer.
    ControlEntry(QAction *action, QAbstractButton *control)
        : QObject(action), m_action(action), m_control(control)
    {
        // Comes before follow(), since setChecked() has no effect on an action that is not
        // checkable.
        action->setCheckable(control->isCheckable());
        follow();
        QObject::connect(action, &QAction::triggered, control, [this] {
            // A button takes the focus as a press on it does, so a field being
            // edited ends its edit (and limits its value) before it is read.
            if (qobject_cast<QPushButton *>(m_control) && (m_control->focusPolicy() & Qt::ClickFocus))
                m_control->setFocus(Qt::MouseFocusReason);
            // Triggering a checkable action has already flipped its own check, and click() flips
            // the control's to match. From unchecked, both end up checked. A disabled control
            // ignores click().
            m_control->click();
            // Needed even after toggled: if the control's check did not change, no signal comes,
            // and the action would keep the flip that triggering gave it.
            follow();
        });
        // Covers changes that do not start at the menu, such as a click on the control itself or a
        // setChecked() from code.
        QObject::connect(control, &QAbstractButton::toggled, action, [this] { follow(); });
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt has no signal for a change of the enabled state, hence the event filter. The event
        // also comes when a parent of the control is enabled or disabled.
        if (event->type() == QEvent::EnabledChange)
            follow();
        // The event is just observed; true would keep it from the control, which would then not
        // redraw itself as disabled.
        return false;
    }

private:
    // Copies from control to action, never back. setChecked() on the action emits toggled but not
    // triggered, so this cannot click the control again and loop.
    void follow()
    {
        m_action->setEnabled(m_control->isEnabled());
        if (m_control->isCheckable())
            m_action->setChecked(m_control->isChecked());
    }

    QAction *m_action;
    QAbstractButton *m_control;
};

// An entry is made a child of its menu (which deletes it) but put in it only
// when the menus are filled; an entry with a key is given to the window too,
// so its key works before then.
QAction *ControlAction(QMenu *menu, const QString &text, QAbstractButton *control, const QString &tip,
                       const QList<QKeySequence> &keys = {}, QWidget *keyOwner = nullptr)
{
    // Without a keyOwner the action belongs to no widget until FillMenus() puts it in its menu, so
    // callers pass the window for entries that have keys.
    auto *action = new QAction(text, menu);
    action->setShortcuts(keys);
    action->setStatusTip(tip);
    new ControlEntry(action, control);
    if (keyOwner)
        keyOwner->addAction(action);
    return action;
}

// For entries with no control behind them. The command runs under RunGuarded, so an EditorError
// thrown by, say, OpenFile() does not escape into Qt's signal delivery. Callers capture the form
// or the window by reference, so both must outlive the menu.
QAction *CommandAction(QMenu *menu, const QString &text, const QString &tip, const QList<QKeySequence> &keys,
                       std::function<void()> command, QWidget *keyOwner = nullptr)
{
    auto *action = new QAction(text, menu);
    action->setShortcuts(keys);
    action->setStatusTip(tip);
    QObject::connect(action, &QAction::triggered, menu, [command = std::move(command)] { RunGuarded(command); });
    if (keyOwner)
        keyOwner->addAction(action);
    return action;
}

// A standard key and, where the platform has none or another, ours too.
QList<QKeySequence> Keys(QKeySequence::StandardKey standard, const QList<QKeySequence> &ours)
{
    // The platform's keys stay first, as a menu shows the first shortcut of an action. If the
    // platform gives Ctrl+Y for redo and ours are Ctrl+Y and Ctrl+Shift+Z, the result is Ctrl+Y,
    // Ctrl+Shift+Z, with no key twice. An empty platform list leaves just ours.
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence &key : ours)
        if (!keys.contains(key))
            keys << key;
    return keys;
}

// Undo and redo name the step they would take back or do again.
void FollowHistory(QAction *action, HistoryStack *stack, bool undo, const QString &word)
{
    // Captured by value because it outlives this call. With the word "Undo" and a step text "X"
    // the entry reads "Undo X"; with no step it falls back to the bare word.
    const auto follow = [action, stack, undo, word] {
        const QString step = undo ? stack->undoText() : stack->redoText();
        action->setText(step.isEmpty() ? word : word + u' ' + step);
        action->setEnabled(undo ? stack->canUndo() : stack->canRedo());
    };
    // Sets the first text and state; the signals below come only with later changes.
    follow();
    // The action is the context object, so these connections end when it is deleted and the
    // captured pointer is not used afterwards.
    QObject::connect(stack, &HistoryStack::indexChanged, action, follow);
    QObject::connect(stack, &HistoryStack::cleanChanged, action, follow);
}

} // namespace

// The form must be complete, with its buttons and its History, as both are read here. Only the
// fields set below are filled in the result; the rest, such as load, send and recentStart, wait
// for FillMenus().
MenuActions BuildMenuBar(QMenuBar *bar, TForm1 &form, MainWindow &window)
{
    MenuActions a;
    a.file = bar->addMenu(QStringLiteral("&File"));
    a.edit = bar->addMenu(QStringLiteral("&Edit"));
    a.view = bar->addMenu(QStringLiteral("&View"));
    a.track = bar->addMenu(QStringLiteral("&Track"));
    a.help = bar->addMenu(QStringLiteral("&Help"));

    a.open = CommandAction(a.file, QStringLiteral("&Open..."),
                           QStringLiteral("Ouvre un fichier de circuit (.vlt) ou un programme (.8xp) d'un dossier "
                                          "quelconque."),
                           QKeySequence::keyBindings(QKeySequence::Open), [&window] { window.OpenClick(); }, &window);
    // Goes through Button5, so the menu, the key and the button all end in Button5Click() and are
    // enabled together.
    a.save = ControlAction(a.file, QStringLiteral("&Save"), form.Button5,
                           QStringLiteral("Enregistre le circuit dans le fichier .vlt de l'emplacement choisi."),
                           Keys(QKeySequence::Save, {QKeySequence(Qt::CTRL | Qt::Key_S)}), &window);
    a.saveAs = CommandAction(a.file, QStringLiteral("Save &as..."),
                             QStringLiteral("Enregistre le circuit sous le nom d'un emplacement, dans un dossier "
                                            "choisi."),
                             Keys(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}),
                             [&window] { window.SaveAsClick(); }, &window);
    // close() leads to MainWindow::closeEvent(), so quitting asks about unsaved changes like
    // closing the window does.
    a.quit = CommandAction(a.file, QStringLiteral("&Quit"), QStringLiteral("Ferme la fenêtre."),
                           Keys(QKeySequence::Quit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}),
                           [&window] { window.close(); }, &window);
    // A focused text field can claim this key for itself; the press then reaches
    // TForm1::eventFilter(), which calls the same Undo(). Both routes thus give one undo of the
    // track, not of the field's text.
    a.undo = CommandAction(a.edit, QStringLiteral("Undo"), QStringLiteral("Annule le dernier changement du circuit."),
                           Keys(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}), [&form] { form.Undo(); },
                           &window);
    a.redo = CommandAction(a.edit, QStringLiteral("Redo"), QStringLiteral("Rétablit le changement annulé."),
                           Keys(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}),
                           [&form] { form.Redo(); }, &window);
    // Both actions are disabled while there is no step in their direction.
    FollowHistory(a.undo, form.History->stack(), true, QStringLiteral("Undo"));
    FollowHistory(a.redo, form.History->stack(), false, QStringLiteral("Redo"));
    // Made here because it has a key; About has none and is made in FillMenus().
    a.keys = CommandAction(a.help, QStringLiteral("&Keys and mouse"),
                           QStringLiteral("Liste les touches et les actions de la souris."),
                           QKeySequence::keyBindings(QKeySequence::HelpContents), [&window] { window.KeysClick(); },
                           &window);
    return a;
}

// Takes the result of BuildMenuBar() and must run once, which MainWindow::fillMenus() sees to: a
// second run would add another set of the entries created here. The order of the calls is the
// order shown in the menus.
void FillMenus(MenuActions &a, TForm1 &form, MainWindow &window)
{
    a.file->addAction(a.open);
    a.file->addAction(a.save);
    a.file->addAction(a.saveAs);
    // Has no key, so it needs no owner beyond its menu and can be created this late.
    a.load = ControlAction(a.file, QStringLiteral("&Load"), form.Button4,
                           QStringLiteral("Charge le fichier .vlt de l'emplacement choisi."));
    a.file->addAction(a.load);
    a.file->addSeparator();
    a.exportProgram = ControlAction(a.file, QStringLiteral("&Export -> .8xp"), form.Button3,
                                    QStringLiteral("Écrit le listing de l'emplacement et lance asm.bat, qui en fait "
                                                   "le programme .8xp."));
    a.file->addAction(a.exportProgram);
    a.send = ControlAction(a.file, QStringLiteral("Se&nd"), form.Button_send,
                           QStringLiteral("Envoie le programme .8xp de l'emplacement à la calculatrice."));
    a.file->addAction(a.send);
    // A window command with no button in the form; the picked track reaches the form through
    // ReceiveTrack().
    a.receive = CommandAction(a.file, QStringLiteral("&Receive from calculator…"),
                              QStringLiteral("Lit les programmes de la calculatrice et ouvre le circuit choisi dans "
                                             "l'éditeur (aucun fichier n'est écrit)."),
                              {}, [&window] { window.ReceiveClick(); });
    a.file->addAction(a.receive);
    a.cable = a.file->addMenu(QStringLiteral("&Cable"));
    // A QActionGroup is exclusive by default, so checking one cable unchecks the one before.
    auto *cables = new QActionGroup(a.cable);
    // The entries must keep the order of LinkCables(), since MainWindow::showCable() pairs the two
    // by index. None is checked here; showCable() does that right after the filling.
    for (const LinkCable &cable : LinkCables()) {
        QAction *entry = a.cable->addAction(CableTitle(cable));
        entry->setCheckable(true);
        entry->setStatusTip(QStringLiteral("Le câble de « Send » et de « Receive from calculator… », gardé d'une "
                                           "fois sur l'autre."));
        cables->addAction(entry);
        // Connected to triggered, not toggled, so the checks set by showCable() do not store the
        // cable again. The cable's address is kept in SendCable and compared there, so the list's
        // elements must stay in place.
        QObject::connect(entry, &QAction::triggered, &window, [&window, &cable] { window.ChooseCable(cable); });
    }
    // The recent files go between this separator and the next: rebuildRecentMenu() starts after
    // recentStart and stops at the following separator. Anything else added between the two would
    // be removed as a recent file. With no recent files, the menu draws the neighbouring
    // separators as one.
    a.recentStart = a.file->addSeparator();
    a.file->addSeparator();
    a.file->addAction(a.quit);

    a.edit->addAction(a.undo);
    a.edit->addAction(a.redo);
    // The map's own commands: they run the handlers their keys run.
    const auto mapEntry = [](QMenu *menu, QAction *action, const QString &tip) {
        // These actions are the form's own and already have their text, keys and handlers, so they
        // get a tip and a place in the menu but no ControlEntry.
        action->setStatusTip(tip);
        menu->addAction(action);
    };
    a.edit->addSeparator();
    mapEntry(a.edit, form.ActionCut, QStringLiteral("Copie les cases choisies et les remet au code 0."));
    mapEntry(a.edit, form.ActionCopy, QStringLiteral("Copie les cases choisies dans le presse-papiers."));
    mapEntry(a.edit, form.ActionPaste,
             QStringLiteral("Fait flotter le bloc du presse-papiers sous le pointeur ; un clic le pose."));
    mapEntry(a.edit, form.ActionDelete, QStringLiteral("Remet les cases choisies au code 0."));
    a.edit->addSeparator();
    mapEntry(a.edit, form.ActionSelectAll, QStringLiteral("Choisit toute la carte."));
    mapEntry(a.edit, form.ActionSelectMode,
             QStringLiteral("Le bouton gauche choisit un rectangle de cases au lieu de peindre (« Select »)."));

    // ControlEntry takes over the checkable state, so the entry shows a check mark if the control
    // can be checked.
    a.showElement = ControlAction(a.view, QStringLiteral("Show &element"), form.CB_show,
                                  QStringLiteral("Montre les voitures, les points de passage et la direction sur la "
                                                 "carte."));
    a.view->addAction(a.showElement);
    a.calculatorView = ControlAction(a.view, QStringLiteral("&Calculator view"), form.CB_calculator,
                                     QStringLiteral("Montre la carte et la palette comme la calculatrice."));
    a.view->addAction(a.calculatorView);
    a.view->addSeparator();
    mapEntry(a.view, form.ActionZoomIn, QStringLiteral("Agrandit la carte (jusqu'à 4 fois)."));
    mapEntry(a.view, form.ActionZoomOut, QStringLiteral("Réduit la carte."));
    mapEntry(a.view, form.ActionActualSize, QStringLiteral("Montre la carte à sa taille."));

    // Follows the button as well: when the test drive's button changes its check by other means,
    // the entry changes with it.
    a.testDrive = ControlAction(a.track, QStringLiteral("&test IA"), form.SpeedButton1,
                                QStringLiteral("Lance ou arrête la voiture d'essai."));
    a.track->addAction(a.testDrive);
    // CheckLapsClick() reads the numbers when triggered, so the check uses the fields as they
    // stand then, saved or not.
    a.checkLaps = CommandAction(a.track, QStringLiteral("&Check laps..."),
                                QStringLiteral("Compte les tours de la voiture d'essai sur le circuit tel qu'il est, "
                                               "comme --check."),
                                {}, [&window] { window.CheckLapsClick(); });
    a.track->addAction(a.checkLaps);

    // Created earlier by BuildMenuBar(), so its key worked before this menu had any entry.
    a.help->addAction(a.keys);
    a.about = CommandAction(a.help, QStringLiteral("&About"),
                            QStringLiteral("La version, la licence et les bibliothèques du programme."), {},
                            [&window] { window.AboutClick(); });
    a.help->addAction(a.about);
}
