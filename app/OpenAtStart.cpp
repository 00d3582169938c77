#include "app/OpenAtStart.h"

#include "app/ProgramMessages.h"
#include "app/TrackInput.h"
#include "track/TrackProgram.h"
#include "platform/FileAccess.h"
#include "platform/SystemNames.h"
#include "platform/widgets/ErrorBox.h"
#include "window/mm.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QObject>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString TrackSuffix = QStringLiteral(".vlt");
const QString ProgramSuffix = QStringLiteral(".8xp");

bool IsProgramFileName(const QString &path)
{
    return path.endsWith(ProgramSuffix, Qt::CaseInsensitive);
}

// The slot whose track file this is, or nothing.
QString SlotOfTrackFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!name.endsWith(TrackSuffix))
        return {};
    const QString slot = name.chopped(TrackSuffix.size());
    return TrackSlots().contains(slot) ? slot : QString();
}

// The folder by the bytes the system named it with, whatever their text.
void EnterFolderOf(const QString &path)
{
    if (::chdir(SystemFolderOf(path).constData()) != 0) {
        if (const QString problem = FolderProblem(QFileInfo(path).absolutePath()); !problem.isEmpty())
            throw CannotOpenFile(path, problem);
        throw CannotOpenFile(path);
    }
}

bool IsFolder(const QString &path)
{
    struct stat status {};
    return ::stat(SystemName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

void SelectSlot(TForm1 &form, const QString &slot)
{
    form.ComboBox_filename->selectByProgram(form.ComboBox_filename->findText(slot));
}

// Runs `open` once, after the first activation of the window has been
// handled (the window then selects the first slot, which `open` overrides).
class AfterFirstActivation : public QObject {
public:
    AfterFirstActivation(QObject *window, std::function<void()> open)
        : QObject(window), m_open(std::move(open))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            // Queued, so the window's own activation handler runs first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_open();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_open;
};

} // namespace

void OpenTrackFile(TForm1 &form, const QString &path)
{
    const QString slot = SlotOfTrackFile(path);
    if (slot.isEmpty()) {
        const QFileInfo file(path);
        const QString named = QDir::toNativeSeparators(file.absoluteFilePath());
        // A name that is nowhere, with no file's ending, was meant as a folder.
        if (!file.exists() && file.suffix().isEmpty())
            throw EditorError(FailureKind::CannotEnterFolder,
                              {.file = path, .path = named, .reason = FolderProblem(path)});
        throw EditorError(FailureKind::NotASlotTrackFile, {.file = file.fileName(), .path = named});
    }
    const QString previousFolder = QDir::currentPath();
    const int previousSlot = form.ComboBox_filename->currentIndex();
    EnterFolderOf(path);
    SelectSlot(form, slot);
    try {
        // Load changes nothing when it fails; the folder and slot go back.
        form.Button4Click(form.Button4);
    } catch (...) {
        QDir::setCurrent(previousFolder);
        form.ComboBox_filename->selectByProgram(previousSlot);
        throw;
    }
}

void OpenProgramFile(TForm1 &form, const QString &path)
{
    const TrackProgram imported = ReadTrackProgram(path);
    EnterFolderOf(path);
    SelectSlot(form, imported.slot);
    // As "Load" applies a track file, the cursor readout aside: a program
    // has no line to show there.
    form.ApplyTrack(imported.track, std::nullopt);
}

void OpenInWindow(TForm1 &form, const QString &path)
{
    if (IsProgramFileName(path))
        OpenProgramFile(form, path);
    else
        OpenTrackFile(form, path);
}

void OpenFromCommandLine(TForm1 &form, const QString &path, ErrorLineWriter writeError)
{
    if (path.isEmpty())
        return;
    // Told twice: on standard error with the fuller text, and in the error
    // box with the window's own.
    const auto report = [writeError](const std::exception &error) {
        writeError(StandardErrorLine(ErrorMessage(error)));
        ShowErrorBox(ErrorBoxMessage(error));
    };
    if (IsFolder(path)) {
        if (!EnterSystemFolder(path))
            report(EditorError(FailureKind::CannotEnterFolder,
                               {.file = path,
                                .path = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                .reason = FolderProblem(path)}));
        return;
    }
    new AfterFirstActivation(&form, [&form, path, report] {
        try {
            OpenInWindow(form, path);
        } catch (const std::exception &error) {
            report(error);
        }
    });
}
