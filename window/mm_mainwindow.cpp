// The window around the form: its menu bar, status bar and the commands of
// its menus that no control holds (Open..., Save as..., Check laps..., help).
#include "window/MainWindow.h"

#include "platform/FileAccess.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorBox.h"
#include "window/EditorSettings.h"
#include "window/HelpWindows.h"
#include "window/ProgramSender.h"
#include "window/ReceiveDialog.h"
#include "window/LapCheckDialog.h"
#include "window/mm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

const QString TrackSuffix = QStringLiteral(".vlt");

// The slot whose track file name this is ("VLTRACK5.vlt"), or nothing.
QString SlotOfFileName(const QString &name)
{
    if (!name.endsWith(TrackSuffix))
        return {};
    const QString slot = name.chopped(TrackSuffix.size());
    return TrackSlots().contains(slot) ? slot : QString();
}

} // namespace

MainWindow::MainWindow(FileOpener opener, QWidget *parent)
    : QMainWindow(parent), m_form(new TForm1), m_opener(std::move(opener))
{
    // The form's caption, icon and title bar become the window's.
    setWindowTitle(m_form->windowTitle());
    setWindowIcon(m_form->windowIcon());
    setWindowFlags(m_form->windowFlags());
    const QPoint corner = m_form->pos();
    setCentralWidget(m_form);

    // The menu bar is the window's own, above the form, on every desktop: a
    // desktop's global menu would take it out of the window (and asking the
    // desktop for one costs the start a message bus round trip).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    m_form->SendCable = &StoredCable();
    // The menus and the entries with a key now; the other entries, and all
    // of them in their menus, once the first frame is shown (a menu that
    // opens sooner fills them first).
    m_actions = BuildMenuBar(menuBar(), *m_form, *this);
    m_actions.open->setEnabled(bool(m_opener));
    for (QMenu *menu : {m_actions.file, m_actions.edit, m_actions.view, m_actions.track, m_actions.help})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::fillMenus);
    menuBar()->installEventFilter(this);

    statusBar()->setSizeGripEnabled(false);
    m_outcome = new QLabel(statusBar());
    statusBar()->addWidget(m_outcome, 1);
    connect(m_form, &TForm1::outcome, this, &MainWindow::showOutcome);
    // While a transfer runs, the status bar names its cable.
    connect(m_form->Transfer, &ProgramSender::started, this, [this](const LinkCable *cable) {
        showTransferCable(cable ? *cable : DefaultLinkCable());
    });

    m_recent = new RecentFiles(this);
    connect(m_recent, &RecentFiles::changed, this, &MainWindow::rebuildRecentMenu);

    // The size is the form's with the bars above and below it, and fixed, as
    // the form's is.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // At once, so the window is made at its size rather than resized to it.
    layout()->activate();
    move(corner);
}

MainWindow::~MainWindow() = default;

const MenuActions &MainWindow::actions()
{
    fillMenus();
    return m_actions;
}

void MainWindow::fillMenus()
{
    if (m_menusFilled)
        return;
    m_menusFilled = true;
    FillMenus(m_actions, *m_form, *this);
    showCable();
    rebuildRecentMenu();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The menu bar's first paint is part of the window's first frame; the
    // menus are filled as soon as that frame is out.
    if (watched == menuBar() && event->type() == QEvent::Paint) {
        menuBar()->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &MainWindow::fillMenus, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showCable()
{
    if (!m_menusFilled)
        return; // the filling shows it
    const QList<QAction *> entries = m_actions.cable->actions();
    const auto cables = LinkCables();
    for (qsizetype i = 0; i < entries.size() && i < qsizetype(cables.size()); ++i)
        entries[i]->setChecked(&cables[std::size_t(i)] == m_form->SendCable);
}

void MainWindow::ChooseCable(const LinkCable &cable)
{
    m_form->SendCable = &cable;
    StoreCable(cable);
    showCable();
}

void MainWindow::UseCableForThisRun(const LinkCable &cable)
{
    m_form->SendCable = &cable;
    showCable();
}

void MainWindow::ReceiveClick()
{
    ReceiveDialog dialog(m_form->SendCable, this);
    showTransferCable(*m_form->SendCable);
    const bool accepted = dialog.exec() == QDialog::Accepted && dialog.picked();
    if (!accepted) {
        showOutcome(QStringLiteral("Rien reçu de la calculatrice"));
        return;
    }
    RunGuarded([&] { m_form->ReceiveTrack(dialog.picked()->name, dialog.picked()->track); });
}

QString MainWindow::outcome() const
{
    return m_outcome->text();
}

void MainWindow::showOutcome(const QString &text)
{
    m_outcome->setText(text);
}

void MainWindow::showTransferCable(const LinkCable &cable)
{
    showOutcome(QStringLiteral("Transfert en cours, câble : %1").arg(CableTitle(cable)));
}

void MainWindow::rebuildRecentMenu()
{
    if (!m_menusFilled)
        return; // the filling builds it
    QMenu *file = m_actions.file;
    const QList<QAction *> entries = file->actions();
    const qsizetype start = entries.indexOf(m_actions.recentStart);
    // The entries between the separator above them and the one below.
    for (qsizetype i = start + 1; i < entries.size() && !entries[i]->isSeparator(); ++i) {
        file->removeAction(entries[i]);
        entries[i]->deleteLater();
    }
    QAction *before = nullptr;
    for (qsizetype i = start + 1; i < entries.size(); ++i)
        if (entries[i]->isSeparator()) {
            before = entries[i];
            break;
        }
    int number = 0;
    for (const QString &path : m_recent->files()) {
        ++number;
        auto *entry = new QAction(QStringLiteral("&%1 %2").arg(number % 10).arg(QDir::toNativeSeparators(path)), file);
        entry->setStatusTip(QStringLiteral("Ouvre %1").arg(QDir::toNativeSeparators(path)));
        entry->setEnabled(bool(m_opener));
        connect(entry, &QAction::triggered, this, [this, path] { RunGuarded([&] { OpenFile(path); }); });
        file->insertAction(before, entry);
    }
}

QString MainWindow::dialogFolder() const
{
    const QString stored = StoredDialogFolder();
    return stored.isEmpty() ? QDir::currentPath() : stored;
}

void MainWindow::dialogUsed(const QString &folder)
{
    StoreDialogFolder(folder);
}

void MainWindow::OpenClick()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.caption = QStringLiteral("Ouvrir un circuit");
    request.folder = dialogFolder();
    request.filters = {QStringLiteral("Circuits et programmes (*.vlt *.8xp)"), QStringLiteral("Circuits (*.vlt)"),
                       QStringLiteral("Programmes de la calculatrice (*.8xp)"), QStringLiteral("Tous les fichiers (*)")};
    const QString path = AskFileName(this, request);
    if (path.isEmpty())
        return;
    dialogUsed(QFileInfo(path).absolutePath());
    OpenFile(path);
}

void MainWindow::OpenFile(const QString &path)
{
    if (!m_opener)
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // A recent file gone since leaves the list; opening it says why.
    if (!QFileInfo::exists(absolute))
        m_recent->remove(absolute);
    try {
        m_opener(*m_form, absolute);
    } catch (const EditorError &error) {
        showOutcome(error.message());
        throw;
    }
    m_recent->add(absolute);
    showOutcome(QStringLiteral("%1 ouvert").arg(QDir::toNativeSeparators(absolute)));
}

void MainWindow::SaveAsClick()
{
    const QString refusal =
        QStringLiteral("Le fichier doit porter le nom d'un emplacement : VLTRACK0.vlt à VLTRACKZ.vlt");
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.caption = QStringLiteral("Enregistrer le circuit sous");
    request.folder = dialogFolder();
    request.proposedName = m_form->ComboBox_filename->currentText() + TrackSuffix;
    request.filters = {QStringLiteral("Circuits (VLTRACK?.vlt)")};
    request.acceptsName = [](const QString &name) { return !SlotOfFileName(name).isEmpty(); };
    request.refusal = refusal;
    const QString path = AskFileName(this, request);
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    const QString slot = SlotOfFileName(file.fileName());
    if (slot.isEmpty())
        throw EditorError(refusal);
    const QString folder = file.absolutePath();
    dialogUsed(folder);

    // Saved as "Save" saves, from the chosen folder with the chosen slot; a
    // failure leaves the folder and the slot as they were.
    const QString previousFolder = QDir::currentPath();
    ChoiceList *slotList = m_form->ComboBox_filename;
    const int previousSlot = slotList->currentIndex();
    if (!QDir::setCurrent(folder)) {
        const QString problem = FolderProblem(folder);
        throw CannotCreateFile(file.fileName(), problem);
    }
    slotList->selectByProgram(slotList->findText(slot));
    try {
        m_form->Button5Click(m_form->Button5);
    } catch (const EditorError &error) {
        QDir::setCurrent(previousFolder);
        slotList->selectByProgram(previousSlot);
        showOutcome(error.message());
        throw;
    }
    const QString saved = QDir::cleanPath(QDir(folder).filePath(file.fileName()));
    m_recent->add(saved);
    showOutcome(QStringLiteral("%1 enregistré").arg(QDir::toNativeSeparators(saved)));
}

void MainWindow::CheckLapsClick()
{
    auto *dialog = new LapCheckDialog(m_form->TrackMap, m_form->ReadTrackNumbers(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->run();
}

void MainWindow::KeysClick()
{
    ShowKeysWindow(this);
}

void MainWindow::AboutClick()
{
    ShowAboutWindow(this);
}

bool MainWindow::mayClose()
{
    if (!m_form->HasUnsavedChanges())
        return true;
    const QString file = m_form->ComboBox_filename->currentText() + TrackSuffix;
    const Question question{
        ApplicationTitle(QCoreApplication::applicationFilePath()),
        QStringLiteral("Le circuit a des modifications qui ne sont pas enregistrées.\n"
                       "Les enregistrer dans %1 avant de fermer ?")
            .arg(file),
        {QStringLiteral("Enregistrer"), QStringLiteral("Ne pas enregistrer"), QStringLiteral("Annuler")}};
    switch (Ask(this, question)) {
    case 0:
        // "Save" itself; a failure has shown its message and the window stays.
        m_form->Button5->click();
        return !m_form->HasUnsavedChanges();
    case 1:
        return true;
    default:
        return false;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (mayClose())
        event->accept();
    else
        event->ignore();
}
