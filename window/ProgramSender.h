#pragma once

#include "link/CalculatorTransfers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class ExportWatch;
class QPushButton;

// "Send": the selected slot's program file of the current folder goes to the
// calculator on the link cable. The file is checked first (as the import
// checks it); the transfer runs on a thread of its own, so the window, the
// test drive and every other event go on; a progress dialog shows the bytes
// sent and can cancel. An export of the slot still running is waited for
// first. A failure shows in the error box, saying what happened and what to
// try; a cancel shows nothing. The bytes sent reach the dialog at most ten
// times a second and are painted with the window's next frame, never at once.
class ProgramSender : public QObject {
    Q_OBJECT

public:
    // `button` is the "Send" button, off while a send goes on.
    ProgramSender(QWidget *window, QPushButton *button, ExportWatch *exports);
    // A send still going is cancelled and waited for (half a second at most).
    ~ProgramSender() override;

    void send(const QString &slot, const LinkCable *cable);
    // Every slot's program file of the current folder, each checked first,
    // in one link session, in the same dialog; a refusal stops the rest and
    // the box names what was sent and what was not.
    void sendAll(const LinkCable *cable);
    bool busy() const { return m_busy; }
    // The progress dialog of the send going on, or null.
    QProgressDialog *dialog() const { return m_dialog; }

signals:
    // A transfer begins on the cable.
    void started(const LinkCable *cable);
    // A send has ended (after its error box, if any): whether the program
    // reached the calculator, and then the calculator's model as its maker
    // names it ("TI-83 Plus").
    void ended(bool sent, const QString &calculator);
    // The dialog shows `sent` of the program's `total` bytes.
    void bytesShown(qint64 sent, qint64 total);

public:
    // How often the bytes sent reach the dialog, at most.
    static constexpr int ProgressEveryMs = 100;

private:
    void sendFile(const QString &slot, const QString &folder, const LinkCable *cable);
    // Shows the last count the transfer gave, if it is new; `paint` false
    // when the dialog goes at once.
    void showProgress(bool paint = true);
    void finished(const QString &failure, bool cancelled, const QString &calculator = {});
    void openDialog(const QString &label);
    void beginTransfer(const LinkCable *cable);
    void closeDialog();
    void setBusy(bool busy);

    QWidget *m_window;
    QPushButton *m_button;
    ExportWatch *m_exports;
    QPointer<QProgressDialog> m_dialog;
    QString m_name;
    QStringList m_names; // sending all: the slots, in order
    std::size_t m_taken = 0;
    bool m_busy = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    // The transfer's last count, sent bytes in the low half and the total in
    // the high half, written by its thread; and the one shown.
    std::shared_ptr<std::atomic<std::uint64_t>> m_progress;
    std::uint64_t m_shown = 0;
    QElapsedTimer m_lastShown;
    QTimer m_progressTimer;
    std::thread m_thread;
    QMetaObject::Connection m_waitForExport;
};
