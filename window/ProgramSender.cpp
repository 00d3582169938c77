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
#include <QPushButton>

ProgramSender::ProgramSender(QWidget *window, QPushButton *button, ExportWatch *exports)
    : QObject(window), m_window(window), m_button(button), m_exports(exports)
{
}

ProgramSender::~ProgramSender()
{
    if (m_cancel)
        *m_cancel = true;
    // The libraries stop at the next packet, or within their silence limit.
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
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_window);
        m_dialog->setWindowTitle(ApplicationTitle(QCoreApplication::applicationFilePath()));
        m_dialog->setCancelButtonText(QStringLiteral("Annuler"));
        // The window stays usable: the test drive and the editing go on.
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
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
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}

void ProgramSender::send(const QString &slot, const LinkCable *cable)
{
    if (m_busy)
        return;
    const QString folder = QDir::currentPath();
    m_name = slot;
    setBusy(true);
    if (m_exports && m_exports->runningFor(slot, folder)) {
        // The program file is not there yet: the send follows the export.
        openDialog(QStringLiteral("Attente de la fin de l'export de %1...").arg(slot));
        m_waitForExport = connect(m_exports, &ExportWatch::ended, this,
                                  [this, slot, folder, cable](const QString &, const QString &, bool succeeded) {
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
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    if (m_thread.joinable())
        m_thread.join();
    emit started(cable);
    m_thread = std::thread([this, program = std::move(program), cable, cancel = m_cancel] {
        SendOptions options;
        options.cable = cable;
        options.cancel = cancel.get();
        options.progress = [this](std::size_t sent, std::size_t all) {
            QMetaObject::invokeMethod(this, [this, sent, all] { progressed(sent, all); }, Qt::QueuedConnection);
        };
        QString failure;
        bool cancelled = false;
        try {
            SendProgram(program, options);
        } catch (const LinkError &error) {
            cancelled = error.kind() == LinkFailure::Cancelled;
            failure = LinkFailureMessage(error.problem());
        }
        QMetaObject::invokeMethod(
            this, [this, failure, cancelled] { finished(failure, cancelled); }, Qt::QueuedConnection);
    });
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
            ShowErrorBox(QStringLiteral("%1 n'est pas le programme d'un circuit (%2) : refaites « Export -> .8xp » "
                                        "de ce circuit. Rien n'a été envoyé")
                             .arg(file, error.message()));
            emit ended(false);
            return;
        }
        m_names.append(slot);
    }
    if (programs.empty()) {
        ShowErrorBox(QStringLiteral("Aucun programme de circuit (VLTRACK0.8xp à VLTRACKZ.8xp) dans le dossier : "
                                    "faites d'abord « Export -> .8xp »"));
        emit ended(false);
        return;
    }
    setBusy(true);
    m_taken = 0;
    m_name = m_names.front();
    openDialog(QStringLiteral("Envoi de %1 programmes à la calculatrice...").arg(programs.size()));
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    if (m_thread.joinable())
        m_thread.join();
    emit started(cable);
    m_thread = std::thread([this, programs = std::move(programs), cable, cancel = m_cancel] {
        TransferOptions options;
        options.cable = cable;
        options.cancel = cancel.get();
        options.progress = [this](std::size_t sent, std::size_t all) {
            QMetaObject::invokeMethod(this, [this, sent, all] { progressed(sent, all); }, Qt::QueuedConnection);
        };
        options.taken = [this](std::size_t index) {
            QMetaObject::invokeMethod(this, [this, index] {
                m_taken = index + 1;
                if (m_taken < std::size_t(m_names.size()))
                    m_name = m_names[int(m_taken)];
            }, Qt::QueuedConnection);
        };
        QString failure;
        bool cancelled = false;
        std::size_t taken = 0;
        try {
            SendPrograms(programs, options);
            taken = programs.size();
        } catch (const LinkError &error) {
            cancelled = error.kind() == LinkFailure::Cancelled;
            taken = 0;
            for (std::size_t i = 0; i < programs.size(); ++i)
                if (programs[i].name == error.problem().program)
                    taken = i;
            failure = TransferFailureMessage(error.problem(), QStringLiteral("l'envoi des programmes"));
            failure += QStringLiteral(" Envoyés : %1 ; non envoyés : %2.");
        }
        QMetaObject::invokeMethod(
            this,
            [this, failure, cancelled, taken] {
                QString text = failure;
                if (!text.isEmpty()) {
                    const QStringList sent = m_names.mid(0, int(taken)), rest = m_names.mid(int(taken));
                    text = text.arg(sent.isEmpty() ? QStringLiteral("aucun") : sent.join(QStringLiteral(", ")),
                                    rest.join(QStringLiteral(", ")));
                }
                m_names.clear();
                finished(text, cancelled);
            },
            Qt::QueuedConnection);
    });
}

void ProgramSender::progressed(std::size_t sent, std::size_t total)
{
    if (!m_dialog || (m_cancel && *m_cancel))
        return;
    m_dialog->setMaximum(int(total));
    m_dialog->setValue(int(sent));
    if (m_names.isEmpty())
        m_dialog->setLabelText(
            QStringLiteral("Envoi de %1 à la calculatrice : %2 / %3 octets").arg(m_name).arg(sent).arg(total));
    else
        m_dialog->setLabelText(QStringLiteral("Envoi de %1 (%2 sur %3) à la calculatrice : %4 / %5 octets")
                                   .arg(m_name)
                                   .arg(m_taken + 1)
                                   .arg(m_names.size())
                                   .arg(sent)
                                   .arg(total));
    emit bytesShown(qint64(sent), qint64(total));
}

void ProgramSender::finished(const QString &failure, bool cancelled)
{
    if (m_thread.joinable())
        m_thread.join();
    m_cancel.reset();
    closeDialog();
    setBusy(false);
    if (!failure.isEmpty() && !cancelled)
        ShowErrorBox(failure);
    emit ended(failure.isEmpty() && !cancelled);
}
