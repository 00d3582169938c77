// The track file and the export, from the buttons "Save", "Load" and
// "Export -> .8xp".
#include "window/mm.h"

#include "platform/AsmScript.h"
#include "track/Export.h"
#include "track/TrackFile.h"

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
    ApplyTrack(loaded, loaded.label);
}

void TForm1::Button3Click(QObject *)
{
    // The button takes the focus, so a field being edited limits its value
    // before it is read (a typed 100 is exported as 64).
    if (auto *field = qobject_cast<SpinField *>(focusWidget()))
        field->limitToRange();
    Button3->setFocus(Qt::MouseFocusReason);
    ExportTrack(ComboBox_filename->currentText(), MemoBuffer, TrackMap, Edit_name->text(), ReadTrackNumbers(),
                RecordCount, StartAsmScript);
}
