/*
 * Sends track programs to a calculator while the window stays responsive. A send checks its
 * program files on the window's thread, opens the progress dialog, then has beginTransfer() make a
 * fresh cancel flag and progress count before a worker thread starts the transfer. The worker and
 * the window talk through those two atomics: a timer reads the count, and the dialog's cancel
 * button sets the flag. The outcome comes back as a queued call to finished(), which joins the
 * thread, closes the dialog, clears the busy state and emits ended().
 */
#include "window/ProgramSender.h"

#include "link/CalculatorTransfers.h"
#include "track/Export.h"
#include "track/TrackProgram.h"
#include "track/TrackValues.h"
#include "platform/widgets/ErrorBox.h"
#include "window/ExportWatch.h"
#include "window/LinkMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The options of a transfer on the sender's thread: its progress is only
// noted there, for the window's timer to show.
TransferOptions Options(const LinkCable *cable, const std::shared_ptr<std::atomic<bool>> &cancel,
                        const std::shared_ptr<std::atomic<std::uint64_t>> &progress)
{
    // The options hold a bare pointer to the flag, so the caller must keep its own shared pointer
    // for as long as the transfer runs; both worker lambdas capture one.
    TransferOptions options;
    options.cable = cable;
    options.cancel = cancel.get();
    // Both counts go into one atomic value, so a reader cannot pair a new sent count with an old
    // total: 300 bytes of 1000 are stored as 1000 * 2^32 + 300.
    options.progress = [progress](std::size_t sent, std::size_t all) {
        *progress = std::uint64_t(std::uint32_t(all)) << 32 | std::uint32_t(sent);
    };
    return options;
}

} // namespace

ProgramSender::ProgramSender(QWidget *window, QPushButton *button, ExportWatch *exports)
    : QObject(window), m_window(window), m_button(button), m_exports(exports)
{
    m_progressTimer.setInterval(ProgressEveryMs);
    m_progressTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
}

ProgramSender::~ProgramSender()
{
    // The flag goes up before the join, or the join would last as long as the whole transfer. A
    // finished() call still queued for this object is dropped with it.
    if (m_cancel)
        *m_cancel = true;
    // The link's program stops within half a second.
    if (m_thread.joinable())
        m_thread.join();
    disconnect(m_waitForExport);
    delete m_dialog;
}

void ProgramSender::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setEnabled(!busy);
}

void ProgramSender::openDialog(const QString &label)
{
    // A send that waited for an export comes here twice; the second call keeps the dialog and
    // changes its label and range.
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_window);
        m_dialog->setWindowTitle(ApplicationTitle(QCoreApplication::applicationFilePath()));
        m_dialog->setCancelButtonText(QStringLiteral("Annuler"));
        // The window stays usable: the test drive and the editing go on.
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        // The bar counts the bytes itself, so the label keeps its size.
        auto *bar = new QProgressBar(m_dialog);
        bar->setFormat(QStringLiteral("%v / %m octets"));
        m_dialog->setBar(bar);
        connect(m_dialog, &QProgressDialog::canceled, this, [this] {
            if (m_cancel)
                *m_cancel = true;
            if (m_waitForExport) {
                // Still waiting for the export: nothing was sent.
                disconnect(m_waitForExport);
                m_waitForExport = {};
                finished({}, true);
            } else if (m_dialog) {
                m_dialog->setLabelText(QStringLiteral("Annulation de l'envoi de %1...").arg(m_name));
            }
        });
    }
    m_dialog->setLabelText(label);
    m_dialog->setRange(0, 0); // busy until the bytes are counted
    m_dialog->setValue(0);
    m_dialog->show();
}

void ProgramSender::closeDialog()
{
    if (m_dialog) {
        m_dialog->hide();
        // Deleted later, since a cancelled wait comes here from inside the dialog's own canceled
        // signal. The pointer is cleared at once so that the next openDialog() builds a new one.
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}

void ProgramSender::send(const QString &slot, const LinkCable *cable)
{
    if (m_busy)
        return;
    // Taken now and handed on, so that a change of the current folder during the wait does not
    // change which file is sent.
    const QString folder = QDir::currentPath();
    m_name = slot;
    setBusy(true);
    if (m_exports && m_exports->runningFor(slot, folder)) {
        // The program file is not there yet: the send follows the export.
        openDialog(QStringLiteral("Attente de la fin de l'export de %1...").arg(slot));
        m_waitForExport = connect(m_exports, &ExportWatch::ended, this,
                                  [this, slot, folder, cable](const QString &, const QString &, bool succeeded) {
                                      // The connection serves one send; left in place, the end of
                                      // a later export would start another.
                                      disconnect(m_waitForExport);
                                      m_waitForExport = {};
                                      if (!succeeded) {
                                          // The export's own box has said why.
                                          finished({}, true);
                                          return;
                                      }
                                      sendFile(slot, folder, cable);
                                  });
        return;
    }
    sendFile(slot, folder, cable);
}

void ProgramSender::sendFile(const QString &slot, const QString &folder, const LinkCable *cable)
{
    const QString file = ProgramFileName(slot);
    ProtectedProgram program;
    // By now the button is off and a dialog may be open from the wait, so a failure leaves through
    // finished(), which undoes both.
    try {
        program = ReadTrackProgram(QDir(folder).filePath(file)).program;
    } catch (const TrackProgramError &error) {
        if (error.kind() == TrackProgramError::Kind::Unreadable)
            finished(QStringLiteral("Impossible d'ouvrir le fichier %1 : faites d'abord « Export -> .8xp » de ce "
                                    "circuit, puis « Send »")
                         .arg(file),
                     false);
        else
            finished(QStringLiteral("%1 n'est pas le programme d'un circuit (%2) : refaites « Export -> .8xp », "
                                    "puis « Send »")
                         .arg(file, error.message()),
                     false);
        return;
    }

    const std::size_t total = program.dataBytes();
    openDialog(QStringLiteral("Envoi de %1 à la calculatrice...").arg(slot));
    m_dialog->setRange(0, int(total));
    beginTransfer(cable);
    // The lambda copies the flag and the count, so it must be made after beginTransfer(), which
    // also joins the old thread: assigning to a std::thread still joinable ends the process.
    m_thread = std::thread([this, program = std::move(program), cable, cancel = m_cancel, progress = m_progress] {
        TransferOptions options = Options(cable, cancel, progress);
        QString failure, calculator;
        bool cancelled = false;
        try {
            calculator = QString::fromStdString(SendProgram(program, options).model);
        } catch (const LinkError &error) {
            cancelled = error.kind() == LinkFailure::Cancelled;
            failure = LinkFailureMessage(error.problem());
        }
        // Queued, so that finished() runs on the window's thread, where it may touch widgets and
        // join this one.
        QMetaObject::invokeMethod(
            this, [this, failure, cancelled, calculator] { finished(failure, cancelled, calculator); },
            Qt::QueuedConnection);
    });
}

// A transfer's fresh cancel flag and progress count, its progress shown from
// nought, the previous transfer's thread ended.
void ProgramSender::beginTransfer(const LinkCable *cable)
{
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_progress = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Equal to the fresh count, so nothing is shown until the transfer reports; with the clock
    // invalid, the first report needs no wait of ProgressEveryMs.
    m_shown = 0;
    m_lastShown.invalidate();
    m_progressTimer.start();
    if (m_thread.joinable())
        m_thread.join();
    emit started(cable);
}

void ProgramSender::sendAll(const LinkCable *cable)
{
    if (m_busy)
        return;
    const QDir folder = QDir::current();
    std::vector<ProtectedProgram> programs;
    m_names.clear();
    for (const QString &slot : TrackSlots()) {
        const QString file = ProgramFileName(slot);
        if (!QFileInfo(folder.filePath(file)).isFile())
            continue;
        // Every one checked before the link opens.
        try {
            programs.push_back(ReadTrackProgram(folder.filePath(file)).program);
        } catch (const TrackProgramError &error) {
            // Nothing is busy or open yet, so a bad file needs no finished(): the box, ended() and
            // a return are enough.
            ShowErrorBox(QStringLiteral("%1 n'est pas le programme d'un circuit (%2) : refaites « Export -> .8xp » "
                                        "de ce circuit. Rien n'a été envoyé")
                             .arg(file, error.message()));
            emit ended(false, {});
            return;
        }
        m_names.append(slot);
    }
    if (programs.empty()) {
        ShowErrorBox(QStringLiteral("Aucun programme de circuit (VLTRACK0.8xp à VLTRACKZ.8xp) dans le dossier : "
                                    "faites d'abord « Export -> .8xp »"));
        emit ended(false, {});
        return;
    }
    setBusy(true);
    m_taken = 0;
    m_name = m_names.front();
    // Reads members that belong to the window's thread, so the worker carries it along but leaves
    // the call to the queued lambda.
    const auto label = [this] {
        return QStringLiteral("Envoi de %1 (%2 sur %3) à la calculatrice...")
            .arg(m_name)
            .arg(m_taken + 1)
            .arg(m_names.size());
    };
    openDialog(label());
    beginTransfer(cable);
    m_thread = std::thread([this, programs = std::move(programs), cable, cancel = m_cancel, progress = m_progress,
                            label] {
        TransferOptions options = Options(cable, cancel, progress);
        options.taken = [this, label](std::size_t index) {
            QMetaObject::invokeMethod(
                this,
                [this, index, label] {
                    // Of three programs, index 0 taken gives m_taken 1 and the label names
                    // m_names[1] as 2 of 3; index 2 gives 3, and the label stays.
                    m_taken = index + 1;
                    if (m_taken < std::size_t(m_names.size())) {
                        m_name = m_names[int(m_taken)];
                        if (m_dialog)
                            m_dialog->setLabelText(label());
                    }
                },
                Qt::QueuedConnection);
        };
        QString failure, calculator;
        bool cancelled = false;
        std::size_t taken = 0;
        try {
            calculator = QString::fromStdString(SendPrograms(programs, options).model);
        } catch (const LinkError &error) {
            cancelled = error.kind() == LinkFailure::Cancelled;
            // The place of the refused program is the number sent before it: a refusal of the
            // second of three gives 1, so one is named as sent and two as not. With no match it
            // stays 0 and the box says "aucun".
            for (std::size_t i = 0; i < programs.size(); ++i)
                if (programs[i].name == error.problem().program)
                    taken = i;
            failure = TransferFailureMessage(error.problem(), QStringLiteral("l'envoi des programmes"))
                    + QStringLiteral(" Envoyés : %1 ; non envoyés : %2.");
        }
        QMetaObject::invokeMethod(
            this,
            [this, failure, cancelled, taken, calculator] {
                QString text = failure;
                if (!text.isEmpty()) {
                    const QStringList sent = m_names.mid(0, int(taken)), rest = m_names.mid(int(taken));
                    text = text.arg(sent.isEmpty() ? QStringLiteral("aucun") : sent.join(QStringLiteral(", ")),
                                    rest.join(QStringLiteral(", ")));
                }
                // The calls that note a taken program were queued earlier and have run, so none
                // still needs the names.
                m_names.clear();
                finished(text, cancelled, calculator);
            },
            Qt::QueuedConnection);
    });
}

void ProgramSender::showProgress(bool paint)
{
    if (!m_progress || !m_dialog || (m_cancel && *m_cancel))
        return;
    const std::uint64_t progress = *m_progress;
    if (progress == m_shown)
        return;
    // A late tick of the timer and the next on time are no two counts in a
    // tenth of a second; the last count, shown as the dialog goes, paints
    // nothing.
    if (paint && m_lastShown.isValid() && m_lastShown.elapsed() < ProgressEveryMs)
        return;
    // A count held back above leaves m_shown as it was, so a later tick still shows it.
    m_lastShown.start();
    m_shown = progress;
    const int sent = int(progress & 0xffffffffu), total = int(progress >> 32);
    // The bar would repaint itself at once: it is painted with the next frame
    // instead.
    QProgressBar *bar = m_dialog->findChild<QProgressBar *>();
    if (bar)
        bar->setUpdatesEnabled(false);
    m_dialog->setMaximum(total);
    m_dialog->setValue(sent);
    if (bar && paint)
        bar->setUpdatesEnabled(true);
    emit bytesShown(qint64(sent), qint64(total));
}

// Runs on the window's thread at the end of each send that became busy; a cancelled wait or an
// unreadable file comes without a thread. An empty `failure` means sent unless `cancelled` is set,
// and a cancel wins over a failure text.
void ProgramSender::finished(const QString &failure, bool cancelled, const QString &calculator)
{
    if (m_thread.joinable())
        m_thread.join();
    // The last count, shown as the dialog goes.
    m_progressTimer.stop();
    // Needs the dialog and the count, so it comes before both are let go.
    showProgress(false);
    m_progress.reset();
    m_cancel.reset();
    closeDialog();
    // Busy is cleared before ended(), so a slot of that signal can start the next send.
    setBusy(false);
    if (!failure.isEmpty() && !cancelled)
        ShowErrorBox(failure);
    const bool sent = failure.isEmpty() && !cancelled;
    emit ended(sent, sent ? calculator : QString());
}
