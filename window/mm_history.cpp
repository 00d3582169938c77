// The track's history: the steps that the map and the fields record, and
// undo and redo from the keyboard.
#include "window/mm.h"

#include "platform/widgets/ErrorBox.h"
#include "window/FieldEditCommand.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Marks the form as setting the track itself for as long as it lives.
class Replaying {
public:
    explicit Replaying(bool &flag)
        : m_flag(flag), m_before(std::exchange(flag, true))
    {
    }
    ~Replaying() { m_flag = m_before; }

private:
    bool &m_flag;
    bool m_before;
};

enum class HistoryKey { None, Undo, Redo };

HistoryKey HistoryKeyOf(const QKeyEvent *event)
{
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
    UndoStack = new QUndoStack(this);
    UndoStack->setUndoLimit(HistoryLimit);

    // Connected before the change handler, so a step is recorded before the
    // heading wrap sets the field again (and that setting merges into it).
    for (int i = 0; i < NumberCount; ++i)
        connect(m_numberFields[i], &SpinField::changed, this, [this, i] { recordFieldChange(i); });
    connect(Edit_name, &QLineEdit::textChanged, this, [this] { recordFieldChange(TrackTextCount - 1); });
    for (int i = 0; i < TrackTextCount; ++i)
        m_trackTexts[i] = TrackText(i);

    // Typing in another field, or coming back later, begins a new step.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { closeOpenStep(); });
    // Before the fields see them, so their own text history never takes the keys.
    qApp->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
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

void TForm1::Undo()
{
    closeOpenStep();
    Replaying replaying(m_replaying);
    UndoStack->undo();
}

void TForm1::Redo()
{
    closeOpenStep();
    Replaying replaying(m_replaying);
    UndoStack->redo();
}

void TForm1::closeOpenStep()
{
    if (UndoStack->index() == 0)
        return;
    const QUndoCommand *newest = UndoStack->command(UndoStack->index() - 1);
    if (auto *step = dynamic_cast<TrackCommand *>(const_cast<QUndoCommand *>(newest)))
        step->close();
}

void TForm1::recordFieldChange(int field)
{
    const QString now = TrackText(field);
    const QString before = std::exchange(m_trackTexts[field], now);
    if (m_replaying || before == now)
        return;
    UndoStack->push(new FieldEditCommand(*this, field, before, now));
}

void TForm1::ApplyCellChanges(const CellChanges &cells, bool forward, bool blanks)
{
    for (const QRect &drawn : cells.apply(forward, blanks, TrackMap, MapPicture, TileSheet))
        MapPictureChanged(drawn);
}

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

LoadCommand::Texts TForm1::currentTexts() const
{
    LoadCommand::Texts texts;
    for (int i = 0; i < TrackTextCount; ++i)
        texts.fields.push_back(TrackText(i));
    texts.readout = Label1->text();
    return texts;
}
