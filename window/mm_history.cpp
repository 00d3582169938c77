// The window's side of the track's history: what its steps act on, the
// fields' changes it records, and undo and redo from the keyboard.
#include "window/mm.h"

#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

enum class HistoryKey { None, Undo, Redo };

// Needs an exact match of modifiers, so Ctrl+Alt+Z gives None and goes on to the widget as usual.
HistoryKey HistoryKeyOf(const QKeyEvent *event)
{
    // The keypad flag tells where a key sits, not what is held with it; left in, it would make the
    // equality tests below fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Z && modifiers == Qt::ControlModifier)
        return HistoryKey::Undo;
    if ((event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

} // namespace

void TForm1::wireHistory()
{
    History = new TrackHistory(
        TrackTarget{
            .map = TrackMap,
            .picture = MapPicture,
            .sheet = TileSheet,
            .repaint = [this](const QRect &area) { MapPictureChanged(area); },
            .text = [this](int field) { return TrackText(field); },
            .setText = [this](int field, const QString &text) { SetTrackText(field, text); },
            .setNumber = [this](int index, int64_t value) { m_numberFields[index]->setValue(value); },
            .readout = [this] { return Label1->text(); },
            .setReadout = [this](const QString &text) { Label1->setText(text); },
            .fieldsAtOnce = [this](const std::function<void()> &change) { SetFieldsAtOnce(change); },
        },
        this);

    // Connected before the change handler, so a step is recorded before the
    // heading wrap sets the field again (and that setting merges into it).
    for (int i = 0; i < NumberCount; ++i)
        connect(m_numberFields[i], &SpinField::changed, this,
                [this, i] { RecordAction(i, [this, i](Continues c) { return History->fieldChanged(i, c); }); });
    // textChanged also fires for text set by the program, unlike textEdited, so SetTrackText() on
    // the title comes through here too.
    connect(Edit_name, &QLineEdit::textChanged, this, [this] {
        RecordAction(TitleText, [this](Continues c) { return History->fieldChanged(TitleText, c); });
    });

    // Typing in another field, or coming back later, begins a new step.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { m_action = NoAction; });
    // Before the fields see them, so their own text history never takes the keys.
    qApp->installEventFilter(this);
}

// Installed on the application, this sees the events of all its objects; returning true keeps an
// event from its receiver.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        MapKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    // A press is also delivered to the native window object, which is no QWidget, and dialogs have
    // windows of their own: both are left alone.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != window())
        return false;
    switch (HistoryKeyOf(static_cast<QKeyEvent *>(event))) {
    case HistoryKey::Undo:
        RunGuarded([this] { Undo(); });
        return true;
    case HistoryKey::Redo:
        RunGuarded([this] { Redo(); });
        return true;
    case HistoryKey::None:
        break;
    }
    return false;
}

// Ending the current action first makes the next edit of the same field a new step instead of a
// continuation of the one taken back.
void TForm1::Undo()
{
    m_action = NoAction;
    History->undo();
}

void TForm1::Redo()
{
    m_action = NoAction;
    History->redo();
}

// Typing 1 then 12 in field 2: the first change finds another action and passes No; its Step
// answer stores 2, so the second passes Yes. NoStep ends the run, while Nothing leaves it open.
void TForm1::RecordAction(int action, const std::function<Recorded(Continues)> &record)
{
    switch (record(m_action == action ? Continues::Yes : Continues::No)) {
    case Recorded::Step:
        m_action = action;
        break;
    case Recorded::NoStep:
        m_action = NoAction;
        break;
    case Recorded::Nothing:
        break;
    }
}

void TForm1::ApplyTrack(const LoadedTrack &track, std::optional<QString> readout)
{
    m_action = NoAction;
    History->applyTrack(track, std::move(readout));
}

// Numbers below NumberCount are the number fields, and any other is the title; SetTrackText() must
// split them the same way.
QString TForm1::TrackText(int field) const
{
    return field < NumberCount ? m_numberFields[field]->text() : Edit_name->text();
}

void TForm1::SetTrackText(int field, const QString &text)
{
    if (field < NumberCount)
        m_numberFields[field]->setText(text);
    else
        Edit_name->setText(text);
}

// There is no separate flag: the history's clean mark is the whole answer.
bool TForm1::HasUnsavedChanges() const
{
    return !History->stack()->isClean();
}

// Called after the save or load has returned, so one that throws leaves the changes counted as
// unsaved.
void TForm1::MarkSaved()
{
    History->stack()->setClean();
}
