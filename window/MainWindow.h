#pragma once

#include "link/LinkCable.h"
#include "window/Menus.h"

#include <QMainWindow>
#include <QString>

#include <functional>

class QLabel;
class TForm1;
class RecentFiles;

// The editor's window as the user sees it: the form, with its 809 x 664
// client area untouched, between a menu bar above it and a status bar below
// it. The window grows by their heights; its outer top-left corner is where
// the form puts it. The menus' entries call the controls' own handlers; the
// status bar tells what the last file or transfer command came to, and the
// menu entries' tips.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Opens a track file or a program file as the command line opens one at
    // start; raises EditorError when it refuses the file.
    using FileOpener = std::function<void(TForm1 &form, const QString &path)>;

    // Makes the form too. Without an opener, Open... and the recent files
    // are off.
    explicit MainWindow(FileOpener opener = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    TForm1 *form() const { return m_form; }
    // Every entry, in its menu (the menus are filled first if they are not).
    const MenuActions &actions();
    RecentFiles &recent() const { return *m_recent; }
    // What the status bar says now (beside a menu's tip).
    QString outcome() const;

    // --- The menus' own commands ---------------------------------------------
    void OpenClick();
    void OpenFile(const QString &path);
    void SaveAsClick();
    void CheckLapsClick();
    void KeysClick();
    void AboutClick();
    void ReceiveClick();
    // The cable of the window's transfers: chosen in the menu (and kept), or
    // given on the command line for this run only.
    void ChooseCable(const LinkCable &cable);
    void UseCableForThisRun(const LinkCable &cable);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the entries in the menus, once: right after the window's first
    // frame, or before then when a menu opens or actions() is asked.
    void fillMenus();
    void showOutcome(const QString &text);
    // While a transfer runs: the cable it goes through.
    void showTransferCable(const LinkCable &cable);
    void showCable();
    void rebuildRecentMenu();
    // The folder a file dialog starts in.
    QString dialogFolder() const;
    void dialogUsed(const QString &folder);
    // Whether the track may go: unchanged, saved, or its changes given up.
    bool mayClose();

    TForm1 *m_form;
    FileOpener m_opener;
    MenuActions m_actions;
    bool m_menusFilled = false;
    RecentFiles *m_recent;
    QLabel *m_outcome;
};
