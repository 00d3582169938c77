/*
 * Builds the editor's window at fixed pixel positions and routes what its controls report to the
 * handlers. The constructor makes the pictures and controls first and connects them afterwards, so
 * filling in the initial values runs no handler. Input then arrives as Qt signals, which small
 * lambdas pass on to methods taking the sending control, mostly through a guard that ends an error
 * with the error box. The window also keeps two pictures of the map, in colour and as the
 * calculator shows it. The second is redrawn at once while it is on view; otherwise its changed
 * areas are collected and drawn when the picture is next needed.
 */
#include "window/mm.h"

#include "assets/Assets.h"
#include "platform/Cp1252.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/FrameCacheStyle.h"
#include "platform/widgets/StylePictures.h"
#include "platform/widgets/WindowFont.h"
#include "track/CalculatorView.h"
#include "track/Export.h"
#include "track/TileSheet.h"
#include "window/ExportWatch.h"
#include "window/ProgramSender.h"
#include "window/SlotTitles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <climits>

// Null until a window is being built and again once that window is destroyed.
TForm1 *Form1 = nullptr;

namespace {

// The window's caption and its client area.
const QString WindowCaption = QStringLiteral("Vellomar Track Editor");
constexpr QSize ClientSize{809, 664};
// Qt counts this corner with the window's frame, while ClientSize leaves the frame out.
constexpr QPoint WindowCorner{84, 101};

constexpr QSize SpinFieldSize{65, 22};

// A label sized to its text, with its top-left corner at `at`. Where the
// text would run under the control it names, which begins at `controlLeft`,
// the label moves left just enough to end before it.
AutoSizeLabel *MakeLabel(QWidget *parent, const QString &text, QPoint at, int controlLeft = INT_MAX)
{
    // The helpers here make children of `parent`, which deletes them with itself, so callers keep
    // plain pointers and never delete.
    auto *label = new AutoSizeLabel(parent);
    label->move(at);
    label->setText(text);
    // The width is known only once the text is set, so the check comes last. A label 40 pixels
    // wide at x 272 with controlLeft 304 would end at 312, so it moves to 304 - 40 = 264. A label
    // too wide for the space stops at 0 and not left of its parent. The default INT_MAX leaves a
    // label where it was put.
    if (label->x() + label->width() > controlLeft)
        label->move(std::max(0, controlLeft - label->width()), at.y());
    return label;
}

SpinField *MakeSpinField(QWidget *parent, QPoint at, FieldRange range, QSize size = SpinFieldSize)
{
    auto *field = new SpinField(parent);
    // The range goes in before the value, so that the initial value is set under this field's own
    // limits and not under those a new field starts with.
    field->setRange(range.min, range.max);
    field->setSingleStep(range.step);
    field->setValue(range.initial);
    field->setGeometry(QRect(at, size));
    return field;
}

QPushButton *MakeButton(QWidget *parent, const QString &caption, QRect geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// The picture is passed by address, and the callers pass members of the window. That lets
// createControls hand over OverlayPicture and DialPicture while they are still null.
PictureControl *MakePicture(QWidget *parent, QRect geometry, const QImage *picture)
{
    auto *control = new PictureControl(parent);
    control->setGeometry(geometry);
    control->setPicture(picture);
    return control;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
{
    // Set before anything else is built, so that code called while the window is being made can
    // already reach it.
    Form1 = this;
    setWindowTitle(WindowCaption);
    // The title bar's buttons asked for one by one: a window of fixed size
    // gets its maximise button only so (where the window system allows it).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The icon holds two pictures, from which Qt takes the better fit for the size it needs.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(WindowIcon()));
    icon.addPixmap(QPixmap::fromImage(ProgramIcon()));
    setWindowIcon(icon);
    // The window's font is the program's too (its error box takes it). Qt
    // lays out a new line edit's text once in the program's font before the
    // edit takes its parent's, so a default of another family would load a
    // second face at start for nothing.
    const QFont font = WindowFont();
    QApplication::setFont(font);
    setFont(font);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // No layout manages the controls; their coordinates are written for exactly this client area,
    // so the window must not be resized.
    setFixedSize(ClientSize);
    move(WindowCorner);

    InstallFrameCacheStyle();
    PreloadStylePictures();
    // The order of these calls matters. Tool tips, tab order and wiring use the controls made
    // here, and wireEvents connects to History's stack, so History has to be set before it runs.
    createControls();
    setToolTips();
    arrangeTabOrder();
    wireHistory();
    wireEvents();
    createMapControls();
    RunGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    // The controls go before the QObject does: their focus moving on must
    // not reach the history any more.
    disconnect(m_focusWatch);
    // From here on the application's events no longer pass through this window's eventFilter.
    qApp->removeEventFilter(this);
    // The pointer is cleared only if it still names this window; a window built later would have
    // taken it over, and its pointer must stay.
    if (Form1 == this)
        Form1 = nullptr;
}

// Makes the pictures first, then the controls that show them. Siblings made later lie above
// earlier ones, which is what puts Image_element over Image2. Each numeric field is stored twice,
// in its named member and in m_numberFields, and both have to be filled here because later code
// uses them without a null check.
void TForm1::createControls()
{
    TileSheet = LoadBuiltInTileSheet();
    // A copy of its own: the marks of the chosen tiles go into the palette picture, and TileSheet
    // must stay unmarked because tiles are drawn from it.
    PalettePicture = TileSheet.copy();
    CalculatorPalette = CalculatorSheet(TileSheet);
    MapPicture = NewMapPicture();
    // Drawn from the whole map picture here, which is why CalculatorStale can start out empty.
    CalculatorPicture = CalculatorViewOf(MapPicture, TrackMap);

    Image2 = MakePicture(this, {16, 8, 512, 256}, &MapPicture);
    Image2->setMouseTracking(true);
    // It has the same geometry as Image2 and, while shown, takes the mouse in its place. Both
    // therefore track the mouse, which reports moves with no button held, and both are wired to
    // the same handlers.
    Image_element = MakePicture(this, {16, 8, 512, 256}, &OverlayPicture);
    Image_element->setTransparent(true);
    Image_element->setMouseTracking(true);
    Image_element->hide();
    Image1 = MakePicture(this, {536, 8, 256, 256}, &PalettePicture);
    Image1->setStretch(true);
    Image3 = MakePicture(this, {696, 424, 209, 225}, &TileSheet);
    Image3->hide();

    Label1 = MakeLabel(this, QStringLiteral("Label1"), {0, 264});

    CB_show = new QCheckBox(QStringLiteral("Show element"), this);
    CB_show->setGeometry(256, 280, 97, 25);
    CheckBox1 = new QCheckBox(QStringLiteral("Area"), this);
    CheckBox1->setGeometry(424, 280, 97, 17);
    CB_calculator = new QCheckBox(QStringLiteral("Calculator view"), this);
    CB_calculator->setGeometry(536, 280, 113, 17);
    CB_calculator->setFocusPolicy(Qt::NoFocus);

    // The car groups: x and y fields, car 6's x field 8 pixels higher.
    const QPoint carCorners[8] = {{32, 280}, {144, 280}, {32, 376}, {144, 376},
                                  {32, 472}, {144, 472}, {32, 568}, {144, 568}};
    // These arrays hold the addresses of the named members, so that the loop can fill each member
    // as it makes the control.
    QGroupBox **carGroups[8] = {&GBC_1, &GBC_2, &GBC_3, &GBC_4, &GBC_5, &GBC_6, &GBC_7, &GBC_8};
    SpinField **carX[8] = {&SEx_1, &SEx_2, &SEx_3, &SEx_4, &SEx_5, &SEx_6, &SEx_7, &SEx_8};
    SpinField **carY[8] = {&SEy_1, &SEy_2, &SEy_3, &SEy_4, &SEy_5, &SEy_6, &SEy_7, &SEy_8};
    // Cars count from 1 and the arrays from 0. Car 6 takes entry 5: its group goes to (144, 472),
    // and its x field is placed at (32, 8) within the group instead of (32, 16).
    for (int car = 1; car <= 8; ++car) {
        auto *group = new QGroupBox(QStringLiteral("Car%1").arg(car), this);
        group->setGeometry(QRect(carCorners[car - 1], QSize(105, 89)));
        MakeLabel(group, QStringLiteral("x"), {16, 24});
        MakeLabel(group, QStringLiteral("y"), {16, 56});
        *carX[car - 1] = MakeSpinField(group, car == 6 ? QPoint(32, 8) : QPoint(32, 16), PositionRange);
        *carY[car - 1] = MakeSpinField(group, {32, 48}, PositionRange);
        *carGroups[car - 1] = group;
        // CarXIndex and CarYIndex give the field's place in the track file's order, which does not
        // depend on the order the controls are made in. The 16 car fields, the heading and the 16
        // checkpoint fields fill the 33 entries.
        m_numberFields[CarXIndex(car)] = *carX[car - 1];
        m_numberFields[CarYIndex(car)] = *carY[car - 1];
    }

    Label18 = MakeLabel(this, QStringLiteral("name"), {272, 360}, 304);
    Edit_name = new TitleField(this);
    Edit_name->setGeometry(304, 360, 377, 21);
    Edit_name->setTypingLimit(TrackNameTypingLimit);
    Edit_name->setCharacterFilter(IsCp1252);
    Edit_name->setText(InitialTrackName);

    Label19 = MakeLabel(this, QStringLiteral("Filename"), {272, 408}, 320);
    ComboBox_filename = new ChoiceList(this);
    ComboBox_filename->setGeometry(320, 400, 97, 21);
    ComboBox_filename->setMaxVisibleItems(20);
    ComboBox_filename->setSortedItems(TrackSlots());

    Button5 = MakeButton(this, QStringLiteral("Save"), {424, 400, 73, 25});
    Button4 = MakeButton(this, QStringLiteral("Load"), {504, 400, 73, 25});
    Button3 = MakeButton(this, QStringLiteral("Export -> .8xp"), {584, 400, 97, 25});
    Button_send = MakeButton(this, QStringLiteral("Send"), {688, 400, 73, 25});
    // Made before the sender, which is handed the pointer.
    ExportRun = new ExportWatch(this);
    Transfer = new ProgramSender(this, Button_send, ExportRun);

    Label36 = MakeLabel(this, QStringLiteral("starting direction"), {448, 328}, 536);
    SE_dir = MakeSpinField(this, {536, 320}, HeadingRange, {49, 22});
    m_numberFields[HeadingIndex] = SE_dir;
    Image_dir = MakePicture(this, {592, 304, 51, 51}, &DialPicture);
    Image_dir->setTransparent(true);

    // The checkpoint groups: xmin, ymin, xmax, ymax.
    struct CheckpointGroup {
        // The address of the member that is to hold the group; the four field pointers below work
        // the same way, and the loop writes through them.
        QGroupBox **group;
        QString caption;
        QPoint corner;
        SpinField **xmin, **ymin, **xmax, **ymax;
    };
    const CheckpointGroup checkpoints[4] = {
        {&GBchk_1, QStringLiteral("Checkpoint 1: Finish Lane"), {256, 472}, &SEk1x1, &SEk1y1, &SEk2x1, &SEk2y1},
        {&GroupBox1, QStringLiteral("Checkpoint 2"), {480, 472}, &SEk1x2, &SEk1y2, &SEk2x2, &SEk2y2},
        {&GroupBox2, QStringLiteral("Checkpoint 3"), {256, 568}, &SEk1x3, &SEk1y3, &SEk2x3, &SEk2y3},
        {&GroupBox3, QStringLiteral("Checkpoint 4 "), {480, 568}, &SEk1x4, &SEk1y4, &SEk2x4, &SEk2y4},
    };
    for (int k = 1; k <= 4; ++k) {
        // The table counts from 0 and the index functions from 1. For k = 2 the entry is GroupBox1
        // at (480, 472), whose xmin field becomes SEk1x2 and is stored at CheckpointXMinIndex(2).
        const CheckpointGroup &c = checkpoints[k - 1];
        auto *group = new QGroupBox(c.caption, this);
        group->setGeometry(QRect(c.corner, QSize(209, 89)));
        // The limits 32 and 128 are the left edges of the two columns of fields made below, so a
        // wide label shifts left and does not run under its field.
        MakeLabel(group, QStringLiteral("xmin"), {8, 24}, 32);
        MakeLabel(group, QStringLiteral("ymin"), {8, 56}, 32);
        MakeLabel(group, QStringLiteral("xmax"), {104, 24}, 128);
        MakeLabel(group, QStringLiteral("ymax"), {104, 56}, 128);
        *c.xmin = MakeSpinField(group, {32, 16}, PositionRange);
        *c.ymin = MakeSpinField(group, {32, 48}, PositionRange);
        *c.xmax = MakeSpinField(group, {128, 16}, PositionRange);
        *c.ymax = MakeSpinField(group, {128, 48}, PositionRange);
        *c.group = group;
        m_numberFields[CheckpointXMinIndex(k)] = *c.xmin;
        m_numberFields[CheckpointXMaxIndex(k)] = *c.xmax;
        m_numberFields[CheckpointYMinIndex(k)] = *c.ymin;
        m_numberFields[CheckpointYMaxIndex(k)] = *c.ymax;
    }

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("test IA"));
    SpeedButton1->setGeometry(712, 456, 65, 33);
    SpeedButton1->setCheckable(true);
    // Without keyboard focus, a click here leaves the focus in the field being edited, so starting
    // or stopping a drive does not end that edit.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Label37 = MakeLabel(this, QStringLiteral("speed"), {744, 496});
    Label_laps = new QLabel(this);
    Label_laps->setGeometry(696, 512, 86, 56);
    Label_laps->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_laps->setTextFormat(Qt::PlainText);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setGeometry(784, 352, 17, 273);
    ScrollBar1->setRange(1, 100);
    ScrollBar1->setValue(1);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    // A scroll bar takes no keyboard focus by default, and arrangeTabOrder lists this one as a
    // stop.
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);

    Button1 = MakeButton(this, QStringLiteral("charger une image"), {599, 24, 144, 25});
    Button1->hide();
    Button2 = MakeButton(this, QStringLiteral("transphormer l'image"), {539, 264, 256, 25});
    Button2->hide();


    Timer_mov_car = new QTimer(this);
    // Qt's default coarse timers may be off by 5 percent; the precise type aims at the
    // millisecond, which matters at intervals this short.
    Timer_mov_car->setTimerType(Qt::PreciseTimer);
    // The same as the starting value of ScrollBar1, so the bar and the timer agree before the bar
    // is first moved. The timer is only prepared here and not started.
    Timer_mov_car->setInterval(1);
}

// What a control does that is not written on it.
void TForm1::setToolTips()
{
    const QString map = QStringLiteral(
        "La carte : le bouton gauche peint la tuile gauche de la palette, le bouton droit la tuile droite.\n"
        "Ctrl + clic : prend la tuile de la case comme tuile de ce bouton.\n"
        "Maj + clic : remplit la zone de même tuile autour de la case.\n"
        "Avec « Area » coché, un clic pose tout le bloc de tuiles choisi.\n"
        "Avec « Select » coché, glisser choisit des cases, glisser depuis le choix le déplace.\n"
        "Ctrl+C, Ctrl+X, Ctrl+V, Suppr : copier, couper, coller, effacer. Ctrl+plus, Ctrl+moins, Ctrl+0 : zoom.\n"
        "Ctrl+Z annule, Ctrl+Y ou Ctrl+Maj+Z rétablit.");
    // Both map controls get the text, since the overlay covers Image2 while it is shown and the
    // pointer then rests on the overlay.
    Image2->setToolTip(map);
    Image_element->setToolTip(map);
    Image1->setToolTip(QStringLiteral("La palette : clic gauche choisit la tuile du bouton gauche, clic droit celle "
                                      "du bouton droit."));
    CB_show->setToolTip(QStringLiteral("Montre sur la carte les départs des voitures, les points de passage et la "
                                       "direction de départ."));
    CheckBox1->setToolTip(QStringLiteral("Un clic sur la carte pose le bloc de tuiles qui va de la tuile gauche à la "
                                         "tuile droite de la palette."));
    CB_calculator->setToolTip(QStringLiteral("Montre la carte et la palette en noir et blanc, comme la calculatrice "
                                             "les affiche. Le circuit ne change pas."));
    Button_send->setToolTip(QStringLiteral("Envoie le programme .8xp du circuit choisi (fait par « Export -> .8xp ») "
                                           "à la calculatrice par le câble."));
    SpeedButton1->setToolTip(QStringLiteral("Fait rouler une voiture pilotée par l'ordinateur depuis le départ de la "
                                            "voiture 1 ; un second clic l'arrête. Ses tours s'affichent sous « speed »."));
    ScrollBar1->setToolTip(QStringLiteral("L'intervalle entre deux pas de la voiture d'essai : de 1 ms (en haut) à "
                                          "100 ms (en bas)."));
    Image_dir->setToolTip(QStringLiteral("La direction de départ (« starting direction ») : 256 unités font un tour, "
                                         "0 vers le bas, 64 vers la droite."));
    ComboBox_filename->setToolTip(QStringLiteral("L'emplacement du circuit : il nomme le fichier .vlt de « Save » et "
                                                 "« Load », et le programme de l'export."));
}

// Links the controls pair by pair, each placed after the one before it, so the pairs must be set
// from front to back. Groups go x before y, and xmin, ymin, xmax, ymax. Hidden controls keep their
// place but are skipped by the Tab key. Button2 and CheckBox1 must stay neighbours in the list,
// because Memo1 later inserts itself between them.
void TForm1::arrangeTabOrder()
{
    QWidget *order[] = {CB_show, Edit_name, ComboBox_filename,
                        SEx_1, SEy_1, SEx_2, SEy_2, SEx_3, SEy_3, SEx_4, SEy_4,
                        SEx_5, SEy_5, SEx_6, SEy_6, SEx_7, SEy_7, SEx_8, SEy_8,
                        SEk1x1, SEk1y1, SEk2x1, SEk2y1, SEk1x2, SEk1y2, SEk2x2, SEk2y2,
                        SEk1x3, SEk1y3, SEk2x3, SEk2y3, SEk1x4, SEk1y4, SEk2x4, SEk2y4,
                        Button5, Button4, Button3, Button_send, Button1, Button2,
                        CheckBox1, SE_dir, ScrollBar1};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Connects the signals to the handlers. Qt does not support an exception leaving a slot, so the
// handlers are called through RunGuarded, or through runReported for the file commands. The
// connections have the window as their context, so they end with it. History must already be set,
// and m_numberFields must be full.
void TForm1::wireEvents()
{
    connect(Image1, &PictureControl::mousePressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                RunGuarded([&] { Image1MouseDown(Image1, button, shift, x, y); });
            });
    // `map` is captured by value, so each handler is told which of the two controls the event came
    // from.
    for (PictureControl *map : {Image2, Image_element}) {
        connect(map, &PictureControl::mousePressed, this,
                [this, map](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                    RunGuarded([&] { Image2MouseDown(map, button, shift, x, y); });
                });
        connect(map, &PictureControl::mouseMoved, this, [this, map](Qt::KeyboardModifiers shift, int x, int y) {
            RunGuarded([&] { Image2MouseMove(map, shift, x, y); });
        });
        connect(map, &PictureControl::mouseReleased, this,
                [this, map](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                    RunGuarded([&] { Image2MouseUp(map, button, shift, x, y); });
                });
    }

    // The numeric fields, the title, the slot list and "Show element" share one handler, which can
    // tell them apart by the sender it is given.
    for (SpinField *field : m_numberFields)
        connect(field, &SpinField::changed, this, [this, field] { RunGuarded([&] { SE_dirChange(field); }); });
    connect(Edit_name, &QLineEdit::textChanged, this, [this] { RunGuarded([&] { SE_dirChange(Edit_name); }); });
    // The open list shows the titles of the slots' track files.
    connect(ComboBox_filename, &ChoiceList::aboutToOpen, this, [this] { ShowSlotTitles(ComboBox_filename); });
    connect(ComboBox_filename, &ChoiceList::userChanged, this,
            [this] { RunGuarded([&] { SE_dirChange(ComboBox_filename); }); });
    connect(CB_show, &QCheckBox::toggled, this, [this] { RunGuarded([&] { SE_dirChange(CB_show); }); });
    // `toggled` also fires when code changes the check mark, so the view follows the box however
    // it was switched.
    connect(CB_calculator, &QCheckBox::toggled, this,
            [this] { RunGuarded([&] { CB_calculatorClick(CB_calculator); }); });

    // The four file commands go through runReported, so that a failure reaches the status bar as
    // well as the error box.
    connect(Button5, &QPushButton::clicked, this, [this] { runReported([&] { Button5Click(Button5); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { runReported([&] { Button4Click(Button4); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { runReported([&] { Button3Click(Button3); }); });
    connect(Button_send, &QPushButton::clicked, this,
            [this] { runReported([&] { Button_sendClick(Button_send); }); });
    connect(ExportRun, &ExportWatch::ended, this, [this](const QString &slot, const QString &folder, bool succeeded) {
        const QString program = ProgramFileName(slot);
        // The size is read from disk, in the folder the signal names, once the export has ended.
        // QFileInfo gives 0 for a file that is not there.
        if (succeeded)
            emit outcome(QStringLiteral("%1 écrit (%2 octets)").arg(program).arg(QFileInfo(QDir(folder).filePath(program)).size()));
        else
            emit outcome(QStringLiteral("Échec de l'export de %1").arg(slot));
    });
    // The signal brings the result and the calculator's name but not the slot, so m_sending must
    // keep its value until the transfer has ended.
    connect(Transfer, &ProgramSender::ended, this, [this](bool sent, const QString &calculator) {
        // The calculator named by its model when the link tells it.
        const QString to = calculator.isEmpty() ? QStringLiteral("la calculatrice") : QStringLiteral("la %1").arg(calculator);
        if (m_sending.isEmpty()) // every slot's program file of the folder
            emit outcome(sent ? QStringLiteral("Programmes du dossier envoyés à %1").arg(to)
                              : QStringLiteral("Programmes du dossier non envoyés"));
        else
            emit outcome(sent ? QStringLiteral("%1 envoyé à %2").arg(m_sending, to)
                              : QStringLiteral("%1 non envoyé").arg(m_sending));
    });
    // A drive's laps belong to the track it ran on: a change of the track
    // while no drive runs blanks them.
    connect(History->stack(), &HistoryStack::indexChanged, this, [this] {
        // A running drive keeps its laps whatever the history does. When there are no laps the
        // readout is left alone, so ordinary editing does not redraw it.
        if (Laps && !Timer_mov_car->isActive()) {
            Laps.reset();
            ShowLaps();
        }
    });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { RunGuarded([&] { SpeedButton1Click(SpeedButton1); }); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this] { RunGuarded([&] { ScrollBar1Change(ScrollBar1); }); });
    connect(Timer_mov_car, &QTimer::timeout, this,
            [this] { RunGuarded([&] { Timer_mov_carTimer(Timer_mov_car); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([&] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([&] { Button2Click(Button2); }); });
}

// Runs the handler inside RunGuarded and, if it throws, emits the error's text before passing the
// error on. The inner catch has to sit inside the guarded call, since the guard ends the error
// there. `throw;` passes on the original exception, so the guard still sees its real type.
// Something thrown that is neither an EditorError nor a std::exception reaches the guard with no
// status text. On success nothing is emitted here; that is left to the handlers and the `ended`
// signals.
template <class Handler>
void TForm1::runReported(Handler &&handler)
{
    RunGuarded([&] {
        try {
            handler();
        } catch (const EditorError &error) {
            emit outcome(error.message());
            throw;
        } catch (const std::exception &error) {
            emit outcome(QString::fromLocal8Bit(error.what()));
            throw;
        }
    });
}

QPlainTextEdit *TForm1::Memo1()
{
    // Later calls return the same control, so what was set on it before is still there.
    if (m_memo1)
        return m_memo1;
    m_memo1 = new QPlainTextEdit(this);
    m_memo1->hide();
    m_memo1->setGeometry(659, 304, 62, 41);
    m_memo1->setFont(MemoFont());
    m_memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette memoColours = m_memo1->palette();
    memoColours.setColor(QPalette::Base, QColor(0, 255, 255));
    m_memo1->setPalette(memoColours);
    // Its place in the tab order, between the hidden buttons and "Area".
    QWidget::setTabOrder(Button2, m_memo1);
    QWidget::setTabOrder(m_memo1, CheckBox1);
    return m_memo1;
}

// Qt's own handling runs first, so FormActivate works on a window that has already taken the
// activation, and the result returned is always the base class's.
bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The window is the program's only one: it is activated once per run.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        // Set before the call: if FormActivate fails, closing the error box can activate the
        // window again, and that must not start it a second time.
        m_activated = true;
        RunGuarded([this] { FormActivate(this); });
    }
    return handled;
}

// Reads the values in index order, which is the track file's order, so numbers[HeadingIndex] comes
// from SE_dir. It relies on createControls having filled each entry of m_numberFields.
TrackNumbers TForm1::ReadTrackNumbers() const
{
    TrackNumbers numbers{};
    for (int i = 0; i < NumberCount; ++i)
        numbers[i] = m_numberFields[i]->value();
    return numbers;
}

// Called last by the constructor, when the controls exist and are wired.
void TForm1::FormCreate(QObject *)
{
    TrackMap.clear();
}

// Runs once, at the first activation and not in the constructor, because a window has to be active
// for its control to receive the keyboard. The first entry of the sorted slot list is then chosen.
void TForm1::FormActivate(QObject *)
{
    ComboBox_filename->setFocus(Qt::OtherFocusReason);
    ComboBox_filename->selectByProgram(0);
}

void TForm1::CB_calculatorClick(QObject *)
{
    // Only what the two controls show changes; each repaints at once.
    const bool calculator = CB_calculator->isChecked();
    // While the view was off, changes were only noted, so the calculator picture must catch up
    // before it is shown. Switching back needs no such step, since MapPicture is drawn at every
    // change in either view.
    if (calculator)
        CalculatorPictureNow();
    Image2->setPicture(calculator ? &CalculatorPicture : &MapPicture);
    Image1->setPicture(calculator ? &CalculatorPalette : &PalettePicture);
    // A floating block carries a picture of its cells as the view in use shows them, so it has to
    // follow the switch.
    refreshFloating();
}

void TForm1::MapPictureChanged(const QRect &area)
{
    if (CB_calculator->isChecked()) {
        // The area to repaint is the one DrawCalculatorView returns, which need not equal `area`.
        // Nothing is noted as stale in this case, because the picture is already up to date.
        Image2->update(DrawCalculatorView(CalculatorPicture, MapPicture, TrackMap, area));
        return;
    }
    // Clipping keeps the noted region inside the picture: with a picture of 512 x 256, an area 32
    // wide starting at x 500 is noted with a width of 12. An area wholly outside adds nothing.
    CalculatorStale += area & MapPicture.rect();
    Image2->update(area);
}

// Redraws the noted areas as far as they lie in `within` and leaves the rest noted. With (0, 0,
// 64, 16) noted and a `within` 32 wide from the left edge, the left half is drawn and (32, 0, 32,
// 16) stays. If nothing noted lies there, nothing is drawn.
void TForm1::DrawCalculatorStale(const QRect &within)
{
    const QRegion drawn = CalculatorStale & within;
    for (const QRect &rect : drawn)
        DrawCalculatorView(CalculatorPicture, MapPicture, TrackMap, rect);
    // Only what was drawn is taken off; clearing the whole region would lose the areas outside
    // `within`, and they would keep showing an old map.
    CalculatorStale -= drawn;
}

// The reference is to the member itself, so while the view is off the picture may lag again after
// the next map change. Call this at each reading and do not keep the result.
const QImage &TForm1::CalculatorPictureNow()
{
    DrawCalculatorStale(CalculatorPicture.rect());
    return CalculatorPicture;
}
