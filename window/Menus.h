#pragma once

class QAction;
class QMenu;
class QMenuBar;

// The entries of the menu bar. Each one that stands for a control calls that
// control's own handler (it clicks it), and its enabled and checked state
// follows the control's. The menus and the entries with a key are made with
// the bar (a key works from the start); the other entries, and all of them in
// their menus, when the menus are filled.
struct MenuActions {
    // File
    QAction *open = nullptr;
    QAction *save = nullptr; // "Save"
    QAction *saveAs = nullptr;
    QAction *load = nullptr;          // "Load"
    QAction *exportProgram = nullptr; // "Export -> .8xp"
    QAction *send = nullptr;          // "Send"
    QAction *receive = nullptr;       // "Receive from calculator…"
    QMenu *cable = nullptr;           // "Cable": one checkable entry a row of the cable table
    QMenu *file = nullptr;
    QAction *recentStart = nullptr; // the separator above the recent files
    QAction *quit = nullptr;
    // Edit
    QMenu *edit = nullptr;
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    // The map's cut, copy, paste, delete, select all, "Select" and zoom
    // entries are the form's own actions (TForm1::ActionCut, ...).
    // View
    QMenu *view = nullptr;
    QAction *showElement = nullptr;    // "Show element"
    QAction *calculatorView = nullptr; // "Calculator view"
    // Track
    QMenu *track = nullptr;
    QAction *testDrive = nullptr; // "test IA"
    QAction *checkLaps = nullptr;
    // Help
    QMenu *help = nullptr;
    QAction *keys = nullptr;
    QAction *about = nullptr;
};

class MainWindow;
class TForm1;

// The menu bar of the window, built in one place from the form's controls
// and the window's own commands: BuildMenuBar makes the menus (empty) and the
// entries that have a key, whose keys it gives to the window; FillMenus makes
// the other entries and puts every entry in its menu, once.
MenuActions BuildMenuBar(QMenuBar *bar, TForm1 &form, MainWindow &window);
void FillMenus(MenuActions &actions, TForm1 &form, MainWindow &window);
