// Selecting cells of the map, copying, cutting, deleting and pasting them
// through the system clipboard, and moving a selection.
#include "window/mm.h"

#include "platform/widgets/ErrorBox.h"
#include "window/MapClipboard.h"
#include "window/MapMarks.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// What a key press asks of the map; None means the key is not the map's and goes on to whatever
// has the focus.
enum class MapKeyKind { None, Copy, Cut, Paste, Delete, SelectAll, Escape, ZoomIn, ZoomOut, ActualSize };

// Modifiers are matched whole, not bit by bit: Ctrl+C is Copy, but Ctrl+Shift+C is None, and
// Delete or Escape count only with nothing held.
MapKeyKind MapKeyOf(const QKeyEvent *event)
{
    // Qt flags keys of the numeric pad with a modifier of their own. Left in, it would make Ctrl
    // with the pad's plus differ from plain Ctrl, and the zoom keys there would do nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_C:
        return ctrl ? MapKeyKind::Copy : MapKeyKind::None;
    case Qt::Key_X:
        return ctrl ? MapKeyKind::Cut : MapKeyKind::None;
    case Qt::Key_V:
        return ctrl ? MapKeyKind::Paste : MapKeyKind::None;
    case Qt::Key_A:
        return ctrl ? MapKeyKind::SelectAll : MapKeyKind::None;
    case Qt::Key_Delete:
        return modifiers == Qt::NoModifier ? MapKeyKind::Delete : MapKeyKind::None;
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier ? MapKeyKind::Escape : MapKeyKind::None;
    // The plus sign is a shifted key on most keyboards.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return ctrl || modifiers == (Qt::ControlModifier | Qt::ShiftModifier) ? MapKeyKind::ZoomIn
                                                                              : MapKeyKind::None;
    case Qt::Key_Minus:
        return ctrl ? MapKeyKind::ZoomOut : MapKeyKind::None;
    case Qt::Key_0:
        return ctrl ? MapKeyKind::ActualSize : MapKeyKind::None;
    default:
        return MapKeyKind::None;
    }
}

// A control in which Ctrl+C, X, V, A and Delete mean something for its text.
bool IsTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

// The owner is the action's QObject parent and deletes it, so the caller keeps a plain pointer.
QAction *MakeAction(QObject *owner, const QString &text, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, owner);
    action->setShortcuts(keys);
    // The window's key filter takes the keys; the shortcuts only name them.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

} // namespace

// Image2, Image_element and Zoom must exist before this runs: the marks copy the geometry of
// Image2, and the wheel signals of both pictures are connected here.
void TForm1::createMapControls()
{
    CB_select = new QCheckBox(QStringLiteral("Select"), this);
    CB_select->setGeometry(660, 280, 80, 17);
    CB_select->setFocusPolicy(Qt::NoFocus);
    CB_select->setToolTip(QStringLiteral("Le bouton gauche choisit des cases sur la carte (glisser d'un coin à "
                                         "l'autre) et déplace le choix (glisser depuis l'intérieur), au lieu de "
                                         "peindre. Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V et Suppr agissent alors sur la "
                                         "carte partout dans la fenêtre. Décoché, le choix s'efface."));
    // The marks cover exactly the map's rectangle and are raised above it, so selection and
    // floating block are shown without touching MapPicture.
    Image_marks = new MapMarks(Zoom, this);
    Image_marks->setGeometry(Image2->geometry());
    Image_marks->raise();

    ActionCut = MakeAction(this, QStringLiteral("Cut"), QKeySequence::keyBindings(QKeySequence::Cut));
    ActionCopy = MakeAction(this, QStringLiteral("Copy"), QKeySequence::keyBindings(QKeySequence::Copy));
    ActionPaste = MakeAction(this, QStringLiteral("Paste"), QKeySequence::keyBindings(QKeySequence::Paste));
    ActionDelete = MakeAction(this, QStringLiteral("Delete"), {QKeySequence(Qt::Key_Delete)});
    ActionSelectAll =
        MakeAction(this, QStringLiteral("Select all"), QKeySequence::keyBindings(QKeySequence::SelectAll));
    ActionSelectMode = MakeAction(this, QStringLiteral("Select"), {});
    ActionSelectMode->setCheckable(true);
    ActionZoomIn = MakeAction(this, QStringLiteral("Zoom in"),
                              {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ActionZoomOut = MakeAction(this, QStringLiteral("Zoom out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    ActionActualSize = MakeAction(this, QStringLiteral("Actual size"), {QKeySequence(Qt::CTRL | Qt::Key_0)});

    // The inner lambda takes the handler by value, because run and its parameters are gone by the
    // time the action is triggered.
    const auto run = [this](QAction *action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    run(ActionCut, &TForm1::CutSelection);
    run(ActionCopy, &TForm1::CopySelection);
    run(ActionPaste, &TForm1::PasteFromClipboard);
    run(ActionDelete, &TForm1::DeleteSelection);
    run(ActionSelectAll, &TForm1::SelectAll);
    run(ActionZoomIn, &TForm1::ZoomIn);
    run(ActionZoomOut, &TForm1::ZoomOut);
    run(ActionActualSize, &TForm1::ActualSize);
    // The entry and the box show one state; the box's handler does the work.
    connect(ActionSelectMode, &QAction::toggled, CB_select, &QCheckBox::setChecked);
    // The two connections form a ring that ends by itself, since toggled is emitted only on a
    // change. Clicking the entry checks the box, the box sets the entry to the state it already
    // has, and no further signal follows.
    connect(CB_select, &QCheckBox::toggled, ActionSelectMode, &QAction::setChecked);
    connect(CB_select, &QCheckBox::toggled, this, [this] { RunGuarded([&] { CB_selectClick(CB_select); }); });

    for (PictureControl *map : {Image2, Image_element})
        connect(map, &PictureControl::wheelTurned, this,
                [this](Qt::KeyboardModifiers shift, QPoint angle, QPoint at) {
                    RunGuarded([&] { ZoomWheel(shift, angle, at); });
                });
    updateMapActions();
}

// The enabled states are computed from m_selection and Zoom, not kept up by themselves.
// showSelection calls this for the selection; a change of zoom needs a call as well. Paste stays
// enabled and makes its own checks when run.
void TForm1::updateMapActions()
{
    const bool selected = !m_selection.isEmpty();
    ActionCut->setEnabled(selected);
    ActionCopy->setEnabled(selected);
    ActionDelete->setEnabled(selected);
    ActionZoomIn->setEnabled(Zoom.zoom() < MapZoom::MaxZoom);
    ActionZoomOut->setEnabled(Zoom.zoom() > MapZoom::MinZoom);
    ActionActualSize->setEnabled(Zoom.zoom() != MapZoom::MinZoom);
}

QRect TForm1::Selection() const
{
    return m_selection;
}

// Changes of the selection go through here, so that m_selection, the marks and the actions agree.
// An area hanging over the map's edge keeps just the part on the map, and one wholly outside
// becomes empty.
void TForm1::showSelection(const QRect &cells)
{
    m_selection = cells & MapCells();
    Image_marks->setSelection(m_selection);
    updateMapActions();
}

// Checking the box needs no work. Unchecking ends a drag and clears the selection, but a pasted
// block still floating stays, since SelectPress serves it whether or not the box is checked.
void TForm1::CB_selectClick(QObject *)
{
    if (CB_select->isChecked())
        return;
    // The cancel must come while the gesture still reads Moving. Were it set to None first, the
    // lifted block would stay floating and be treated as a paste. The selection that the cancel
    // restores is cleared just below.
    if (m_gesture == MapGesture::Moving)
        CancelMapAction();
    m_gesture = MapGesture::None;
    ClearSelection();
}

void TForm1::SelectAll()
{
    // A running drag sets the selection itself at its next move or at its end, and would overwrite
    // this one.
    if (m_gesture != MapGesture::None)
        return;
    showSelection(MapCells());
}

void TForm1::ClearSelection()
{
    showSelection({});
}

// Copying changes no track, so it does not ask MapEditsAllowed. During a move the selection is
// empty and nothing is copied.
void TForm1::CopySelection()
{
    if (m_selection.isEmpty())
        return;
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(CellsMimeData(BlockOf(TrackMap, m_selection), TileSheet).release());
}

void TForm1::CutSelection()
{
    if (m_selection.isEmpty() || !MapEditsAllowed() || m_gesture != MapGesture::None)
        return;
    // Copied first, while the map still holds the tiles about to be cleared. The selection itself
    // stays after the cut.
    CopySelection();
    CellChanges cells;
    for (const CellCode &c : ClearedCells(m_selection))
        cells.note(TrackMap, MapPicture, c.cell, c.code);
    History->changeCells(MapCellsCommand::Cut, std::move(cells), Continues::No);
}

void TForm1::DeleteSelection()
{
    if (m_selection.isEmpty() || !MapEditsAllowed() || m_gesture != MapGesture::None)
        return;
    CellChanges cells;
    for (const CellCode &c : ClearedCells(m_selection))
        cells.note(TrackMap, MapPicture, c.cell, c.code);
    History->changeCells(MapCellsCommand::Delete, std::move(cells), Continues::No);
}

// The calculator view of a block is made from its colour picture, so the colour one is drawn in
// either case.
QImage TForm1::blockPicture(const CellBlock &block) const
{
    const QImage colour = BlockPicture(block, TileSheet);
    return CB_calculator->isChecked() ? CalculatorBlockPicture(block, colour) : colour;
}

// The block is stored before floatTo, which reads m_floating without a check. refreshFloating
// passes the stored block itself, so the argument may refer to m_floating's own value.
void TForm1::floatBlock(const CellBlock &block, const MapCell &topLeft)
{
    m_floating = block;
    m_floatingPicture = blockPicture(block);
    floatTo(topLeft);
}

void TForm1::floatTo(const MapCell &topLeft)
{
    // The picture is drawn once a block; following the pointer only moves it.
    m_floatAt = topLeft;
    Image_marks->setFloating(BlockCells(*m_floating, topLeft), m_floatingPicture);
}

// Both pictures depend on TileSheet and on the calculator box, so they are stale once either
// changes. The block keeps its place; during a move the picture for the vacated cells, a single
// cell of code 0, is redrawn too.
void TForm1::refreshFloating()
{
    if (m_floating)
        floatBlock(*m_floating, m_floatAt);
    if (m_gesture == MapGesture::Moving)
        Image_marks->setVacated(m_moveFrom, blockPicture(CellBlock{1, 1, {0}}));
}

// Takes away the block and its marks but leaves m_gesture and m_floatAt alone; the caller ends the
// gesture.
void TForm1::dropFloating()
{
    m_floating.reset();
    m_floatingPicture = QImage();
    Image_marks->setFloating({}, {});
    Image_marks->setVacated({}, {});
}

// Changes no cell: the block merely floats until SelectPress places or drops it. A second paste
// replaces a block still floating.
void TForm1::PasteFromClipboard()
{
    if (!MapEditsAllowed() || m_gesture != MapGesture::None)
        return;
    // Read and checked whole first: a refused clipboard changes nothing.
    const CellBlock block = CellsFromMimeData(QGuiApplication::clipboard()->mimeData());
    // Without a pointer position on the map, as when no mouse move has been seen yet, the block
    // starts at the top left cell now in view.
    const QPoint shown = Zoom.shownPixels().topLeft();
    const MapCell at = m_pointerSeen && TrackMap::contains(m_pointer.column, m_pointer.row)
                           ? m_pointer
                           : CellAt(shown.x(), shown.y());
    floatBlock(block, at);
}

// Each call undoes one thing: a move, else a floating paste, else the selection. With a selection
// and a floating paste, the first Escape drops the paste and the second clears the selection.
void TForm1::CancelMapAction()
{
    if (m_gesture == MapGesture::Moving) {
        m_gesture = MapGesture::None;
        dropFloating();
        // The map is not changed before the button is released, so putting the old selection back
        // is all a cancelled move needs.
        showSelection(m_moveFrom);
        return;
    }
    if (m_floating) {
        dropFloating();
        return;
    }
    m_gesture = MapGesture::None;
    ClearSelection();
}

// Returns true when the press is used up and must not paint, pick or fill. A running move comes
// first, then a floating block, then the Select box; false means that none of them applies.
bool TForm1::SelectPress(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const MapCell &cell)
{
    if (m_gesture == MapGesture::Moving)
        return true;
    if (m_floating) {
        // Right drops the block, left places it. Any other button, or left while edits are not
        // allowed, leaves it floating, yet the press is still taken.
        if (Button == Qt::RightButton) {
            dropFloating();
        } else if (Button == Qt::LeftButton && MapEditsAllowed()) {
            // The paste is placed where the pointer is pressed.
            const CellBlock block = *m_floating;
            // This destroys the stored block, which is why a copy was made. The gesture stays
            // None, so the release of this press moves nothing.
            dropFloating();
            CellChanges cells;
            for (const CellCode &c : PlacedCells(block, cell))
                cells.note(TrackMap, MapPicture, c.cell, c.code);
            History->changeCells(MapCellsCommand::Paste, std::move(cells), Continues::No);
            showSelection(BlockCells(block, cell));
        }
        // Ends a stroke begun with another button. Once the block is gone, SelectMove may let
        // later moves through to painting.
        PaintButton = 2;
        return true;
    }
    if (!CB_select->isChecked())
        return false;
    PaintButton = 2;
    // The right button, the picker's Ctrl and the fill's Shift do nothing here.
    if (Button != Qt::LeftButton || (Shift & (Qt::ControlModifier | Qt::ShiftModifier)))
        return true;
    // When edits are not allowed, a press inside the selection starts a new selection instead of a
    // move.
    if (m_selection.contains(cell.column, cell.row) && MapEditsAllowed()) {
        m_gesture = MapGesture::Moving;
        m_moveFrom = m_selection;
        // Where in the block it was grabbed, so that it does not jump to the pointer. With the
        // selection's corner at 4,2 and a press at 6,3 the grab is 2,1; a pointer at 10,5 then
        // puts the corner at 8,4.
        m_grab = {cell.column - m_selection.left(), cell.row - m_selection.top()};
        floatBlock(BlockOf(TrackMap, m_selection), {m_selection.left(), m_selection.top()});
        Image_marks->setVacated(m_moveFrom, blockPicture(CellBlock{1, 1, {0}}));
        // Emptied last, as the lines above still read it; m_moveFrom keeps the old area for the
        // release or a cancel. Meanwhile cut, copy and delete have nothing to act on.
        showSelection({});
        return true;
    }
    m_gesture = MapGesture::Selecting;
    m_selectFrom = cell;
    showSelection(CellsBetween(cell, cell));
    return true;
}

// True keeps the move from painting. Moving implies that m_floating is set, which floatTo relies
// on.
bool TForm1::SelectMove(const MapCell &cell)
{
    switch (m_gesture) {
    case MapGesture::Selecting:
        showSelection(CellsBetween(m_selectFrom, cell));
        return true;
    case MapGesture::Moving:
        floatTo({cell.column - m_grab.column, cell.row - m_grab.row});
        return true;
    case MapGesture::None:
        break;
    }
    if (m_floating) {
        // A pasted block has no grab point: its top left cell follows the pointer.
        floatTo(cell);
        return true;
    }
    // With Select checked, a move without a drag is taken too, so nothing is painted or stamped in
    // that mode.
    return CB_select->isChecked();
}

void TForm1::SelectRelease(Qt::MouseButton Button)
{
    if (Button != Qt::LeftButton)
        return;
    // The gesture ends here for both kinds of drag. A selecting drag has already shown its result,
    // and a move cancelled by Escape reads None, so the release changes nothing.
    const MapGesture gesture = std::exchange(m_gesture, MapGesture::None);
    if (gesture != MapGesture::Moving)
        return;
    // Copied because dropFloating resets the stored block.
    const CellBlock block = *m_floating;
    const MapCell to = m_floatAt;
    dropFloating();
    CellChanges cells;
    for (const CellCode &c : MovedCells(block, m_moveFrom, to))
        cells.note(TrackMap, MapPicture, c.cell, c.code);
    // The whole move is handed over as one change, not as a clearing followed by a placing.
    History->changeCells(MapCellsCommand::Move, std::move(cells), Continues::No);
    showSelection(BlockCells(block, to));
}

// Returns true when the map takes the key. It expects key presses and shortcut overrides; an event
// of another type would run the command as a press does.
bool TForm1::MapKey(QObject *watched, QKeyEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys of other windows, such as dialogs, keep their usual meaning.
    if (!widget || widget->window() != window())
        return false;
    const MapKeyKind kind = MapKeyOf(event);
    bool takes = false;
    switch (kind) {
    case MapKeyKind::None:
        return false;
    case MapKeyKind::ZoomIn:
    case MapKeyKind::ZoomOut:
    case MapKeyKind::ActualSize:
        takes = true;
        break;
    case MapKeyKind::Escape:
        // With nothing to cancel, Escape is left to the focused control.
        takes = m_gesture != MapGesture::None || m_floating || !m_selection.isEmpty();
        break;
    default:
        // The editing keys belong to a text field that has the focus, unless Select is checked;
        // then the map takes them even from there.
        takes = CB_select->isChecked() || !IsTextField(QApplication::focusWidget());
        break;
    }
    if (!takes)
        return false;
    // Taken from the field's own meaning and from any shortcut: the key
    // press comes here next.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    RunGuarded([&] {
        switch (kind) {
        case MapKeyKind::Copy:
            CopySelection();
            break;
        case MapKeyKind::Cut:
            CutSelection();
            break;
        case MapKeyKind::Paste:
            PasteFromClipboard();
            break;
        case MapKeyKind::Delete:
            DeleteSelection();
            break;
        case MapKeyKind::SelectAll:
            SelectAll();
            break;
        case MapKeyKind::Escape:
            CancelMapAction();
            break;
        case MapKeyKind::ZoomIn:
            ZoomIn();
            break;
        case MapKeyKind::ZoomOut:
            ZoomOut();
            break;
        case MapKeyKind::ActualSize:
            ActualSize();
            break;
        case MapKeyKind::None:
            break;
        }
    });
    // Taken even when the command found nothing to do, such as a cut with an empty selection, so
    // the key does not reach the focused control after all.
    return true;
}
