/*
 * Runs asm.bat through one reusable AsmScriptRun and turns the way it ended into silence or an
 * error message. start() records the slot, folder, block and start time before launching, because
 * scriptEnded() reads them back once the run's finished signal arrives. An exit code of 0 counts
 * as success only after CheckExportedProgram has accepted the program file. The ended signal comes
 * last, after any error box, and ProgramSender uses it to begin a send that was waiting for the
 * export.
 */
#include "window/ExportWatch.h"

#include "packer/ProgramFile.h"
#include "platform/widgets/ErrorBox.h"
#include "track/Export.h"

#include <QDir>

#include <span>

#if defined(__SANITIZE_ADDRESS__)
#define VL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_LEAK_CHECKED 1
#endif
#endif
#ifdef VL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Blank lines do not count towards this limit, and a closing mark may add one line beyond it.
constexpr int MaxLines = 12;
constexpr int MaxLineLength = 160;
constexpr int MaxLength = 800;
const QString Cut = QStringLiteral("[...]");

// Dividing as a double keeps the fraction: 1500 ms reads "1.5" and 30000 ms reads "30".
QString Seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

} // namespace

// Each line is shortened on its own first, then against what is left of the total. Five lines of
// 200 letters: the first four become 160 + 5 = 165 characters each, 660 in all; the fifth keeps
// 800 - 660 = 140 before its mark and ends the loop.
QString ReadableScriptErrors(const QByteArray &standardError)
{
    const QStringList all = QString::fromLocal8Bit(standardError).split(u'\n');
    QStringList lines;
    int length = 0;
    bool cut = false;
    for (QString line : all) {
        // Trimming also removes the carriage return that a Windows line ending leaves after the
        // split.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (lines.size() == MaxLines || length >= MaxLength) {
            cut = true;
            break;
        }
        if (line.size() > MaxLineLength)
            line = line.left(MaxLineLength) + Cut;
        if (length + line.size() > MaxLength) {
            line = line.left(MaxLength - length) + Cut;
            cut = true;
        }
        length += int(line.size());
        lines.append(line);
        if (cut)
            break;
    }
    // Reached with a whole last line when the limit stopped the loop before the next line was
    // taken; a last line that was itself shortened already carries the mark.
    if (cut && !lines.isEmpty() && !lines.last().endsWith(Cut))
        lines.append(Cut);
    return lines.join(u'\n');
}

ExportWatch::ExportWatch(QObject *parent) : QObject(parent) {}

ExportWatch::~ExportWatch()
{
    if (!m_run)
        return;
    if (!m_run->isRunning()) {
        delete m_run;
        return;
    }
    // The script goes on; its run deletes itself when it ends, if the event
    // loop still runs then. When the program ends first, the run is left to
    // the system with its script, as a detached script would be: no leak to
    // report.
    disconnect(m_run, nullptr, this, nullptr);
    connect(m_run, &AsmScriptRun::finished, m_run, &QObject::deleteLater);
#ifdef VL_LEAK_CHECKED
    __lsan_ignore_object(m_run);
#endif
}

bool ExportWatch::running() const
{
    return m_run && m_run->isRunning();
}

bool ExportWatch::runningFor(const QString &slot, const QString &folder) const
{
    // The folders are compared as plain strings, so the caller passes the QDir::currentPath() form
    // that start() stored.
    return running() && m_slot == slot && m_folder == folder;
}

void ExportWatch::refuseWhileRunning() const
{
    if (running())
        throw EditorError(QStringLiteral("L'export de %1 est encore en cours : attendez sa fin, puis réessayez.")
                              .arg(m_slot));
}

void ExportWatch::start(const QString &slot, const QByteArray &block)
{
    // Must come first: replacing the slot or block during a run would make scriptEnded() judge
    // that run by another track's data.
    refuseWhileRunning();
    m_slot = slot;
    m_folder = QDir::currentPath();
    m_block = block;
    // The listing's time is the export's start as the file system keeps
    // time: the program file asm.bat writes from it is not older.
    std::error_code timeError;
    m_started = std::filesystem::last_write_time(ListingFileName(slot).toStdString(), timeError);
    if (timeError)
        m_started = std::filesystem::file_time_type::clock::now();
    if (!m_run) {
        // Created and connected once, then reused, so that one end of the script calls
        // scriptEnded() once.
        m_run = new AsmScriptRun;
        connect(m_run, &AsmScriptRun::finished, this, &ExportWatch::scriptEnded);
    }
    m_run->start(slot);
}

void ExportWatch::scriptEnded(const AsmScriptEnd &end)
{
    const QString program = m_slot + QStringLiteral(".8xp");
    const QString notMade = QStringLiteral(" %1 n'a pas été fait.").arg(program);
    QString failure;
    switch (end.kind) {
    case AsmScriptEnd::Kind::NotFound:
        failure = QStringLiteral("asm.bat est introuvable (ni dans le dossier %1, ni sur le PATH, ni dans %2) :")
                      .arg(QDir::toNativeSeparators(m_folder), QDir::toNativeSeparators(InstalledAsmFolder()))
                + notMade + QStringLiteral(" Installez l'éditeur ou placez asm.bat dans le dossier des circuits");
        break;
    case AsmScriptEnd::Kind::NotStarted:
        failure = QStringLiteral("asm.bat (%1) ne démarre pas : %2.").arg(end.script, end.error) + notMade;
        break;
    case AsmScriptEnd::Kind::TimedOut:
        failure = QStringLiteral("asm.bat %1 n'a pas fini en %2 secondes et a été arrêté.")
                      .arg(m_slot, Seconds(AsmScriptTimeLimit))
                + notMade;
        break;
    case AsmScriptEnd::Kind::Crashed:
        failure = QStringLiteral("asm.bat %1 s'est arrêté avant la fin.").arg(m_slot) + notMade;
        break;
    case AsmScriptEnd::Kind::Finished:
        if (end.exitCode != 0) {
            failure = QStringLiteral("asm.bat %1 a échoué (code %2).").arg(m_slot).arg(end.exitCode) + notMade;
        } else {
            try {
                CheckExportedProgram(QFile::encodeName(program).toStdString(), m_slot.toStdString(),
                                     std::span(reinterpret_cast<const uint8_t *>(m_block.constData()),
                                               std::size_t(m_block.size())),
                                     m_started);
            } catch (const std::runtime_error &error) {
                failure = QStringLiteral("asm.bat %1 n'a pas laissé de %2 neuf et complet : %3")
                              .arg(m_slot, program, QString::fromLocal8Bit(error.what()));
            }
        }
        break;
    }
    // Copies, because the signal passes references: a receiver that starts another export
    // overwrites the members while later receivers still read these.
    const QString slot = m_slot, folder = m_folder;
    if (!failure.isEmpty()) {
        // The script's error output is shown only with a failure; after a success it is dropped.
        const QString messages = ReadableScriptErrors(end.standardError);
        if (!messages.isEmpty())
            failure += QStringLiteral("\n\n") + messages;
        ShowErrorBox(failure);
    }
    emit ended(slot, folder, failure.isEmpty());
}
