// The track file, the export and the send, from the buttons "Save", "Load",
// "Export -> .8xp" and "Send".
#include "window/mm.h"

#include "track/Export.h"
#include "track/ExportBlock.h"
#include "track/TrackFile.h"
#include "window/ExportWatch.h"
#include "window/ProgramSender.h"

#include <QGuiApplication>

void TForm1::Button5Click(QObject *)
{
    const QString slot = ComboBox_filename->currentText();
    SaveTrack(slot, MemoBuffer, TrackMap, Edit_name->text(), ReadTrackNumbers());
    MarkSaved();
    emit outcome(QStringLiteral("%1 enregistré").arg(TrackFileName(slot)));
}

void TForm1::Button4Click(QObject *)
{
    // The whole file is read and converted first; an error leaves the track
    // as it was. A good file is then applied in order, each field raising
    // its change event where its text changes.
    const QString slot = ComboBox_filename->currentText();
    const LoadedTrack loaded = ReadTrack(slot, MemoBuffer);
    ApplyTrack(loaded, loaded.label);
    // The track is the file's again: closing now loses nothing.
    MarkSaved();
    emit outcome(QStringLiteral("%1 chargé").arg(TrackFileName(slot)));
}

void TForm1::Button3Click(QObject *)
{
    // The button takes the focus, so a field being edited limits its value
    // before it is read (a typed 100 is exported as 64).
    if (auto *field = qobject_cast<SpinField *>(focusWidget()))
        field->limitToRange();
    Button3->setFocus(Qt::MouseFocusReason);
    // One export at a time: a second one would rewrite the listing under the
    // script still reading it.
    ExportRun->refuseWhileRunning();
    const TrackNumbers numbers = ReadTrackNumbers();
    const QByteArray block = ExportBlock(Edit_name->text(), TrackMap, numbers);
    // Pasting, cutting, deleting and moving stop with painting, until the
    // palette is pressed again.
    m_editsStopped = true;
    // asm.bat is started and watched to its end; the handler returns at once.
    const QString slot = ComboBox_filename->currentText();
    // Told before the script starts: its end (at once when it cannot start)
    // tells what it came to.
    ExportTrack(slot, MemoBuffer, TrackMap, Edit_name->text(), numbers, RecordCount,
                [this, &block](const QString &slot) {
                    emit outcome(QStringLiteral("%1.asm écrit, asm.bat en cours").arg(slot));
                    ExportRun->start(slot, block);
                });
}

void TForm1::Button_sendClick(QObject *)
{
    // With Shift held: every slot's program file of the folder, in one go.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        m_sending.clear();
        Transfer->sendAll(SendCable);
        return;
    }
    m_sending = ComboBox_filename->currentText();
    Transfer->send(m_sending, SendCable);
}

void TForm1::ReceiveTrack(const QString &name, const LoadedTrack &track)
{
    // As a program file opened: the slot of its name, when it is one.
    if (TrackSlots().contains(name))
        ComboBox_filename->selectByProgram(ComboBox_filename->findText(name));
    ApplyTrack(track, std::nullopt);
    emit outcome(QStringLiteral("%1 reçu de la calculatrice").arg(name));
}
