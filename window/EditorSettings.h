#pragma once

#include "link/LinkCable.h"

#include <QObject>
#include <QString>
#include <QStringList>

// What the window keeps between runs, in the platform's settings (an INI
// file in the user's configuration folder): the recent files and the folder
// the file dialogs start in, and the cable. Nothing else is kept, so a start is the same
// with or without them. Every entry is read on its own and one that is bad
// (unreadable, of the wrong kind, out of range) is passed over; a file that
// cannot be read or written leaves the window as it would be without it.

// The settings file.
QString EditorSettingsPath();

// The folder the file dialogs last used, while it is a folder; else nothing.
QString StoredDialogFolder();
void StoreDialogFolder(const QString &folder);

// The cable the window's transfers use, by its name in the cable table; the
// default cable (the USB cables, probed) when none or an unknown one is kept.
const LinkCable &StoredCable();
void StoreCable(const LinkCable &cable);

// The ten files most recently opened or saved, newest first: absolute paths
// of track files (.vlt) and program files (.8xp), never a folder.
class RecentFiles : public QObject {
    Q_OBJECT

public:
    static constexpr int Limit = 10;

    // Reads the list from the settings.
    explicit RecentFiles(QObject *parent = nullptr);

    const QStringList &files() const { return m_files; }
    // The file goes to the top of the list, the list is stored.
    void add(const QString &path);
    void remove(const QString &path);

signals:
    void changed();

private:
    void store() const;

    QStringList m_files;
};
