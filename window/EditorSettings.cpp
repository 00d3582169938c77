/*
 * Loads and saves the dialog folder, the cable and the recent files, opening the settings file
 * afresh for each operation. Stored values are checked as they are read, and unusable ones give
 * way to an empty result, the default cable or a shorter list. RecentFiles reads its list once
 * when constructed, then rewrites all its keys after each change, before it emits changed().
 */
#include "window/EditorSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString RecentKey = QStringLiteral("recent/file%1");
const QString DialogFolderKey = QStringLiteral("dialogs/folder");

// Asked anew each time, so a test that switches the standard paths to their
// test folders finds its own file.
QSettings Settings()
{
    return QSettings(EditorSettingsPath(), QSettings::IniFormat);
}

bool IsKeptFileName(const QString &path)
{
    return path.endsWith(QStringLiteral(".vlt"), Qt::CaseInsensitive)
           || path.endsWith(QStringLiteral(".8xp"), Qt::CaseInsensitive);
}

} // namespace

QString EditorSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vellomar/vellomar.conf");
}

QString StoredDialogFolder()
{
    const QVariant value = Settings().value(DialogFolderKey);
    // A missing key gives an invalid value, and an INI entry with unquoted commas gives a string
    // list; neither is taken as a path.
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString folder = value.toString();
    return QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() ? folder : QString();
}

void StoreDialogFolder(const QString &folder)
{
    Settings().setValue(DialogFolderKey, QDir(folder).absolutePath());
}

const LinkCable &StoredCable()
{
    const QVariant value = Settings().value(QStringLiteral("link/cable"));
    if (value.typeId() != QMetaType::QString)
        return DefaultLinkCable();
    const LinkCable *cable = LinkCableNamed(value.toString().toStdString());
    return cable ? *cable : DefaultLinkCable();
}

void StoreCable(const LinkCable &cable)
{
    // The name's length is passed along, so the conversion does not depend on a terminating zero.
    Settings().setValue(QStringLiteral("link/cable"),
                        QString::fromUtf8(cable.name.data(), qsizetype(cable.name.size())));
}

RecentFiles::RecentFiles(QObject *parent)
    : QObject(parent)
{
    const QSettings settings = Settings();
    for (int i = 1; i <= Limit; ++i) {
        const QVariant value = settings.value(RecentKey.arg(i));
        if (value.typeId() != QMetaType::QString)
            continue;
        // Cleaned before the duplicate test, so two spellings such as /a/b.vlt and /a/./b.vlt
        // count as one file.
        const QString path = QDir::cleanPath(value.toString());
        // A file gone since is kept: opening it says so and drops it.
        const QFileInfo file(path);
        if (!QDir::isAbsolutePath(path) || !IsKeptFileName(path) || file.isDir() || m_files.contains(path))
            continue;
        m_files << path;
    }
}

void RecentFiles::add(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Removing the path first moves a known file to the top instead of listing it twice.
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > Limit)
        m_files.removeLast();
    store();
    emit changed();
}

void RecentFiles::remove(const QString &path)
{
    // The path must match its stored, cleaned absolute form exactly. Without a match nothing is
    // written or signalled.
    if (m_files.removeAll(path) == 0)
        return;
    store();
    emit changed();
}

void RecentFiles::store() const
{
    QSettings settings = Settings();
    // Keys count from 1 and the list from 0. Keys past the end are removed, or a dropped file
    // would return at the next start: with nine files left, recent/file10 goes.
    for (int i = 1; i <= Limit; ++i) {
        if (i <= m_files.size())
            settings.setValue(RecentKey.arg(i), m_files[i - 1]);
        else
            settings.remove(RecentKey.arg(i));
    }
}
