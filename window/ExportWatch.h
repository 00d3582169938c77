#pragma once

#include "platform/AsmScript.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <filesystem>

// The window's watch over the export's asm.bat: the export starts the script
// and returns; when the script ends, a failure (no script, a script that does
// not start, fails, runs past its limit, or leaves no new and whole program
// file of the track) shows in the error box with the script's own messages.
// A success shows nothing. One run at a time. A run still going when the
// window goes is left to finish on its own, as a detached script would.
class ExportWatch : public QObject {
    Q_OBJECT

public:
    explicit ExportWatch(QObject *parent = nullptr);
    ~ExportWatch() override;

    // Starts asm.bat for the slot whose listing the export has just written
    // in the current folder; `block` is the track's block the program file
    // must hold. A script not found or not started is reported at once.
    void start(const QString &slot, const QByteArray &block);

    bool running() const;
    // Raises EditorError while a run is going, saying so.
    void refuseWhileRunning() const;
    // Whether the export of `slot` in `folder` (absolute) is running.
    bool runningFor(const QString &slot, const QString &folder) const;

signals:
    // The export of `slot` in `folder` has ended; its failure, if any, has
    // been shown.
    void ended(const QString &slot, const QString &folder, bool succeeded);

private:
    void scriptEnded(const AsmScriptEnd &end);

    AsmScriptRun *m_run = nullptr; // without a parent: it may outlive the watch
    QString m_slot;
    QString m_folder;
    QByteArray m_block;
    std::filesystem::file_time_type m_started;
    std::chrono::milliseconds m_limit{};
};

// The script's standard error as the error box shows it: at most 12 lines of
// 160 characters and 800 characters in all, cut with "[...]". (The watch
// keeps the last AsmScriptMessageBytes of it and shows its last 12 lines
// this way; a "[...]" line first says that more came before.)
QString ReadableScriptErrors(const QByteArray &standardError);
