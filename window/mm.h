#pragma once

#include "link/LinkCable.h"
#include "platform/LineBuffer.h"
#include "platform/widgets/AutoSizeLabel.h"
#include "platform/widgets/ChoiceList.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/SpinField.h"
#include "platform/widgets/TitleField.h"
#include "testdrive/LapWatch.h"
#include "testdrive/TestCar.h"
#include "track/TileSheet.h"
#include "track/TrackFile.h"
#include "track/TrackMap.h"
#include "track/TrackValues.h"
#include "window/CellBlock.h"
#include "window/MapZoom.h"
#include "window/SheetTile.h"
#include "window/TrackHistory.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <cstdint>
#include <optional>

class ExportWatch;
class MapMarks;
class ProgramSender;
class QAction;

// The editor's one window: every control, the track's module-level state and
// the event handlers that do the editor's work. The handlers live in the
// mm_*.cpp files by subject; each runs through the error guard, so an error
// ends it, shows the error box and leaves the window going on.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- Controls placed in the window -----------------------------------
    PictureControl *Image2;        // the map picture
    PictureControl *Image_element; // the element overlay, over Image2
    PictureControl *Image1;        // the tile palette, stretched
    PictureControl *Image3;        // the tile sheet, hidden
    PictureControl *Image_dir;     // the heading dial
    AutoSizeLabel *Label1;         // the cursor readout, sized to its text
    QCheckBox *CB_show;
    QCheckBox *CheckBox1;
    // "Calculator view": the map and the palette as the calculator shows
    // them. It takes no keyboard focus, so switching never ends a field's
    // edit (nor limits its value) and changes nothing of the track.
    QCheckBox *CB_calculator;
    // "Select": the map's left button selects cells (and moves the
    // selection) in place of painting. It takes no keyboard focus.
    QCheckBox *CB_select;
    // Over both map controls: the selection's frame, a floating block.
    MapMarks *Image_marks;
    QGroupBox *GBC_1, *GBC_2, *GBC_3, *GBC_4, *GBC_5, *GBC_6, *GBC_7, *GBC_8;
    SpinField *SEx_1, *SEx_2, *SEx_3, *SEx_4, *SEx_5, *SEx_6, *SEx_7, *SEx_8;
    SpinField *SEy_1, *SEy_2, *SEy_3, *SEy_4, *SEy_5, *SEy_6, *SEy_7, *SEy_8;
    AutoSizeLabel *Label18;
    TitleField *Edit_name;
    AutoSizeLabel *Label19;
    ChoiceList *ComboBox_filename;
    QPushButton *Button5; // "Save"
    QPushButton *Button4; // "Load"
    QPushButton *Button3; // "Export -> .8xp"
    QPushButton *Button_send; // "Send": the slot's program file to the calculator
    AutoSizeLabel *Label36;
    SpinField *SE_dir;
    QGroupBox *GBchk_1, *GroupBox1, *GroupBox2, *GroupBox3;
    SpinField *SEk1x1, *SEk1x2, *SEk1x3, *SEk1x4;
    SpinField *SEk1y1, *SEk1y2, *SEk1y3, *SEk1y4;
    SpinField *SEk2x1, *SEk2x2, *SEk2x3, *SEk2x4;
    SpinField *SEk2y1, *SEk2y2, *SEk2y3, *SEk2y4;
    QToolButton *SpeedButton1; // "test IA", a toggle
    AutoSizeLabel *Label37;
    // The lap readout of the test drive, under "speed": the laps completed,
    // how many in order, the last lap's ticks and the ticks driven. Blank
    // until a drive runs, and again when the track changes while none runs.
    QLabel *Label_laps;
    QScrollBar *ScrollBar1;
    QPushButton *Button1; // "charger une image", hidden
    QPushButton *Button2; // "transphormer l'image", hidden
    // Hidden; MemoBuffer holds its lines. Made on first use: nothing at
    // start shows or reads it, and making it cost the start a font of its own
    // and a text layout.
    QPlainTextEdit *Memo1();

    // --- Components without a place ---------------------------------------
    QFileDialog *OpenPictureDialog1 = nullptr; // made on first use
    QTimer *Timer_mov_car;
    ExportWatch *ExportRun;  // the export's asm.bat, watched to its end
    ProgramSender *Transfer; // "Send"'s transfer, its thread and its progress dialog
    const LinkCable *SendCable = &DefaultLinkCable(); // the cable "Send" uses (the command line's --cable)

    // --- Commands of the map, for the window's menus ----------------------
    // Each runs the handler its key runs. Their keys are the window's (see
    // eventFilter); the shortcuts they carry name those keys and never fire
    // a second time.
    QAction *ActionCut, *ActionCopy, *ActionPaste, *ActionDelete, *ActionSelectAll;
    QAction *ActionSelectMode; // checkable, mirrors "Select"
    QAction *ActionZoomIn, *ActionZoomOut, *ActionActualSize;

    // --- Module-level state -----------------------------------------------
    ::TrackMap TrackMap;
    QImage TileSheet;      // held by Image3; true colour (Format_RGB32)
    QImage MapPicture;     // shown by Image2; 512 x 256, white at start
    QImage PalettePicture; // shown by Image1: the sheet with the two marks
    // The calculator view of both, shown in their place while "Calculator
    // view" is checked. While it is checked, CalculatorPicture follows
    // MapPicture at every change (MapPictureChanged); while it is not, the
    // changed area is only noted in CalculatorStale and drawn when the view
    // is switched on or read (CalculatorPictureNow), so that an unseen view
    // costs nothing at each change. The test drive's trail dots go into both
    // as drawn.
    QImage CalculatorPicture;
    QRegion CalculatorStale; // where CalculatorPicture lags behind MapPicture
    // The calculator picture brought up to date first.
    const QImage &CalculatorPictureNow();
    void DrawCalculatorStale(const QRect &within);
    QImage CalculatorPalette;
    QImage OverlayPicture; // shown by Image_element; null until first drawn
    QImage DialPicture;    // shown by Image_dir; null until first drawn
    QRect OverlayDrawn;    // the part of OverlayPicture that is not white
    SheetTile PrimaryTile, SecondaryTile;
    int32_t PaintButton = 2;
    int32_t RecordCount = 0;
    TestCarState TestCar;
    uint32_t RandomState = 0;
    // The laps of the drive that ran last since the track changed.
    std::optional<LapWatch> Laps;
    void ShowLaps();
    LineBuffer MemoBuffer; // the line buffer of the hidden Memo1

    // --- The track's history (undo and redo) ------------------------------
    static constexpr int HistoryLimit = TrackHistory::StepLimit;
    TrackHistory *History; // one step per stroke, stamp, fill, load, field edit
    void Undo();
    void Redo();
    // The one way a whole track comes in ("Load", a file opened at start):
    // one step of the history, applied as "Load" applies a track file. The
    // readout takes `readout` unless it is nothing.
    void ApplyTrack(const LoadedTrack &track, std::optional<QString> readout);
    // A track program received from the calculator, brought in as opening
    // its program file does (no file is read or written).
    void ReceiveTrack(const QString &name, const LoadedTrack &track);
    // The track's texts as the history counts them (TrackTextCount).
    QString TrackText(int field) const;
    void SetTrackText(int field, const QString &text);

    // The 33 numeric fields in the order of TrackNumbers (the track file's).
    SpinField *NumberField(int index) const { return m_numberFields[index]; }
    // Every numeric field read by its reading rule, in that order.
    TrackNumbers ReadTrackNumbers() const;

    // --- Handlers (the wiring table) --------------------------------------
    void FormCreate(QObject *Sender);
    void FormActivate(QObject *Sender);
    void Image1MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Image2MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Image2MouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Image2MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void SE_dirChange(QObject *Sender);
    // Runs `change`, which sets many fields (a load, its undo and redo), with
    // the heading dial and the element overlay drawn once at its end.
    void SetFieldsAtOnce(const std::function<void()> &change);
    void Button5Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button_sendClick(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void ScrollBar1Change(QObject *Sender);
    void Timer_mov_carTimer(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void CB_calculatorClick(QObject *Sender);
    void CB_selectClick(QObject *Sender);

    // --- Selecting, the clipboard, moving ----------------------------------
    // The selected cells (on the map), empty for none.
    QRect Selection() const;
    void SelectAll();
    void ClearSelection();
    void CopySelection();
    void CutSelection();
    void DeleteSelection();
    // The clipboard's block floats under the pointer until a left press
    // places it; a malformed clipboard raises the French message.
    void PasteFromClipboard();
    // Esc: the move, the floating block, the selection, whichever is first.
    void CancelMapAction();
    bool Floating() const { return m_floating.has_value(); }
    // Whether pasting, cutting, deleting and moving may change the map: not
    // from an export until the next press on the palette.
    bool MapEditsAllowed() const { return !m_editsStopped; }

    // --- Zoom ---------------------------------------------------------------
    MapZoom Zoom{QSize(MapPictureWidth, MapPictureHeight)};
    void ZoomIn();
    void ZoomOut();
    void ActualSize();

    // The map picture changed in `area` (tiles drawn, cells made blank): the
    // calculator view follows and the map shows the change.
    void MapPictureChanged(const QRect &area);

    // --- Published methods of the test drive ------------------------------
    int32_t int_sinus(int32_t a);
    int32_t int_cosinus(int32_t a);
    void collision_test(int32_t column, int32_t row);

    // Whether the track holds changes no Save has written (the history's
    // clean state: a Save marks it, an undo back to it counts as unchanged).
    bool HasUnsavedChanges() const;
    // The track now is what the current slot's file holds.
    void MarkSaved();

signals:
    // The heading dial and the element overlay were drawn from the fields.
    void fieldsDrawn();
    // What a Save, Load, Export or Send came to, for the status bar.
    void outcome(const QString &text);

protected:
    bool event(QEvent *event) override;
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, wherever the focus is in the window;
    // the map's keys (Ctrl+C, X, V, A, Delete, Esc, the zoom keys).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void wireEvents();
    void wireHistory();
    void arrangeTabOrder();
    void setToolTips();
    // Runs a file command's handler, telling the status bar its failure too.
    template <class Handler>
    void runReported(Handler &&handler);

    // The palette's press and the picker: a chosen tile and the marks.
    void ChooseTile(Qt::MouseButton Button, const SheetTile &tile);
    // Shows `sheet` as the palette, with the marks of the two chosen tiles
    // or without, in both views.
    void ShowPalette(const QImage &sheet, bool marked);
    void PickTileAt(Qt::MouseButton Button, int X, int Y);
    void FillAt(Qt::MouseButton Button, int X, int Y);

    // The map's presses, moves and releases that select, paste, move or pan
    // (mm_select.cpp, mm_zoom.cpp); each returns whether it took the event
    // from painting. Positions are the map picture's pixels.
    bool SelectPress(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const MapCell &cell);
    bool SelectMove(const MapCell &cell);
    void SelectRelease(Qt::MouseButton Button);
    void PanPress(Qt::MouseButton Button, int X, int Y);
    void PanMove(int X, int Y);
    void PanRelease(Qt::MouseButton Button);
    void ZoomWheel(Qt::KeyboardModifiers Shift, QPoint angle, QPoint at);
    void ViewChanged();
    void createMapControls();
    void refreshFloating();
    void updateMapActions();
    void showSelection(const QRect &cells);
    void floatBlock(const CellBlock &block, const MapCell &topLeft);
    void floatTo(const MapCell &topLeft);
    void dropFloating();
    QImage blockPicture(const CellBlock &block) const;
    // The map's key of a key event, and whether the map takes it here.
    bool MapKey(QObject *watched, QKeyEvent *event);

    enum class MapGesture { None, Selecting, Moving };
    MapGesture m_gesture = MapGesture::None;
    QRect m_selection;
    MapCell m_selectFrom;
    std::optional<CellBlock> m_floating; // the block floating, pasted or moving
    QImage m_floatingPicture;            // its cells as the view in use shows them
    MapCell m_floatAt;                   // its top-left cell
    MapCell m_grab;                      // a moving block: the pressed cell within it
    QRect m_moveFrom;                    // a moving block: where it came from
    MapCell m_pointer;                   // the cell last under the pointer
    bool m_pointerSeen = false;
    bool m_panning = false;              // the middle button holds the map
    QPoint m_panGrab;                    // the map pixel held under the pointer
    bool m_editsStopped = false;

    // The action going on, whose next change continues the newest step: a
    // stroke while its button is held, the edit of a field (its index) while
    // it keeps the focus. Anything else ends it.
    static constexpr int NoAction = -2;
    static constexpr int StrokeAction = -1;
    int m_action = NoAction;
    // While fields are set at once, their drawing waits for the end.
    int m_fieldsAtOnce = 0;
    bool m_fieldsToDraw = false;
    void DrawFromFields();
    // Records a change of `action`, made as the continuation of the newest
    // step when that is the action's own; the action goes on while its
    // change is the newest step.
    void RecordAction(int action, const std::function<Recorded(Continues)> &record);

    std::array<SpinField *, NumberCount> m_numberFields{};
    QPlainTextEdit *m_memo1 = nullptr;
    bool m_activated = false;
    QMetaObject::Connection m_focusWatch;
    QString m_sending; // the slot of the last "Send"; empty for every slot of the folder
    qint64 m_lapsShownAt = 0; // when the readout was last drawn (ms of the clock)
};

// The one window, set by its constructor.
extern TForm1 *Form1;
