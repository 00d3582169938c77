// The track file, the export and the send, from the buttons "Save", "Load",
// "Export -> .8xp" and "Send".
#include "window/mm.h"

#include "track/Export.h"
#include "track/ExportBlock.h"
#include "track/TrackFile.h"
#include "window/ExportWatch.h"
#include "window/ProgramSender.h"

void TForm1::Button5Click(QObject *)
{
    SaveTrack(ComboBox_filename->currentText(), MemoBuffer, TrackMap, Edit_name->text(), ReadTrackNumbers());
}

void TForm1::Button4Click(QObject *)
{
    // The whole file is read and converted first; an error leaves the track
    // as it was. A good file is then applied in order, each field raising
    // its change event where its text changes.
    const LoadedTrack loaded = ReadTrack(ComboBox_filename->currentText(), MemoBuffer);

    // The whole load is one step: what it finds is noted first.
    closeOpenStep();
    const LoadCommand::Texts before = currentTexts();
    CellChanges cells;
    for (int y = 0; y < TrackMap::Rows; ++y)
        for (int x = 0; x < TrackMap::Columns; ++x)
            cells.noteBefore(TrackMap, MapPicture, {x, y});

    const int drawingBefore = WholeMapDrawings;
    m_replaying = true;
    Label1->setText(loaded.label);
    MapPictureChanged(ApplyLoadedMap(loaded, TrackMap, MapPicture, TileSheet));
    ++WholeMapDrawings;
    Edit_name->setText(loaded.title);
    for (int i = 0; i < NumberCount; ++i)
        m_numberFields[i]->setValue(loaded.numbers[i]);
    m_replaying = false;

    cells.settle(TrackMap);
    UndoStack->push(new LoadCommand(*this, std::move(cells), before, currentTexts(), drawingBefore));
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
    // asm.bat is started and watched to its end; the handler returns at once.
    ExportTrack(ComboBox_filename->currentText(), MemoBuffer, TrackMap, Edit_name->text(), numbers, RecordCount,
                [this, &block](const QString &slot) { ExportRun->start(slot, block); });
}

void TForm1::Button_sendClick(QObject *)
{
    Transfer->send(ComboBox_filename->currentText(), SendCable);
}
