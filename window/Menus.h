#pragma once

class QAction;
class QMenu;
class QMenuBar;

// The entries of the menu bar. Each one that stands for a control calls that
// control's own handler (it clicks it), and its enabled and checked state
// follows the control's.
struct MenuActions {
    // File
    QAction *open = nullptr;
    QAction *save = nullptr; // "Save"
    QAction *saveAs = nullptr;
    QAction *load = nullptr;          // "Load"
    QAction *exportProgram = nullptr; // "Export -> .8xp"
    QAction *send = nullptr;          // "Send"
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
    QAction *testDrive = nullptr; // "test IA"
    QAction *checkLaps = nullptr;
    // Help
    QAction *keys = nullptr;
    QAction *about = nullptr;
};

class MainWindow;
class TForm1;

// The menu bar of the window, built in one place from the form's controls
// and the window's own commands.
MenuActions BuildMenus(QMenuBar *bar, TForm1 &form, MainWindow &window);
