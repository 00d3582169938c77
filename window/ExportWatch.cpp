#include "window/ExportWatch.h"

#include "platform/widgets/ErrorBox.h"
#include "track/Export.h"
#include "track/ExportOutcome.h"

#include <QDir>

#include <vector>

#include <cerrno>
#include <cstring>

namespace {

// Blank lines do not count towards this limit, and a closing mark may add one line beyond it.
constexpr int MaxLines = 12;
constexpr int MaxLineLength = 160;
constexpr int MaxLength = 800;
const QString Cut = QStringLiteral("[...]");

// The runs whose watch went while their script still ran: they end with
// their script (or with the program), held here until then.
std::vector<AsmScriptRun *> &LeftRuns()
{
    static std::vector<AsmScriptRun *> runs;
    return runs;
}

// Why asm.bat would not start, in the window's words.
QString StartFailure(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("le programme qui doit le lire (sa première ligne) est introuvable");
    case EACCES:
    case EPERM:
        return QStringLiteral("il n'a pas le droit d'être exécuté");
    case ENOEXEC:
        return QStringLiteral("ce n'est ni un programme ni un script qui commence par #!");
    case ENOMEM:
    case EAGAIN:
        return QStringLiteral("la mémoire ou les processus manquent");
    default: {
        const char *name = ::strerrorname_np(error);
        return QStringLiteral("erreur système %1").arg(name ? QString::fromLatin1(name) : QString::number(error));
    }
    }
}

// What is wrong with the program file a successful asm.bat left.
QString ProgramFault(const ExportOutcome &outcome, const QString &program)
{
    switch (outcome.programFault) {
    case ExportedProgramFault::Missing:
        return QStringLiteral("il n'y en a aucun.");
    case ExportedProgramFault::Unreadable:
        return QStringLiteral("%1 ne peut pas être lu.").arg(program);
    case ExportedProgramFault::Older:
        return QStringLiteral("%1 est plus ancien que l'export : c'est un fichier d'avant.").arg(program);
    case ExportedProgramFault::NotAProgram:
        return QStringLiteral("%1 n'est pas un fichier programme de calculatrice.").arg(program);
    case ExportedProgramFault::OtherName:
        return QStringLiteral("%1 contient le programme %2 au lieu de %3.")
            .arg(program, outcome.foundProgram, outcome.slot);
    case ExportedProgramFault::OtherBytes:
        return QStringLiteral("%1 ne contient pas le circuit exporté.").arg(program);
    }
    return {};
}

// The window's words for an export that failed (empty for one that did
// not), the script's own messages after them.
QString ExportFailure(const ExportOutcome &outcome, const QString &folder)
{
    using Kind = ExportOutcome::Kind;
    const QString program = ProgramFileName(outcome.slot);
    const QString notMade = QStringLiteral(" %1 n'a pas été fait.").arg(program);
    QString failure;
    switch (outcome.kind) {
    case Kind::Done:
        return {};
    case Kind::NotSynced:
        failure = QStringLiteral("%1 est fait, mais son dossier n'a pas pu être écrit sur le disque : il pourrait ne "
                                 "pas survivre à une coupure de courant.")
                      .arg(program);
        break;
    case Kind::NoScript:
        failure = QStringLiteral("asm.bat est introuvable (ni dans le dossier %1, ni sur le PATH, ni dans %2) :")
                      .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(InstalledAsmFolder()))
                + notMade + QStringLiteral(" Installez l'éditeur ou placez asm.bat dans le dossier des circuits");
        break;
    case Kind::NotStarted:
        failure = QStringLiteral("asm.bat (%1) ne démarre pas : %2.")
                      .arg(outcome.script, StartFailure(outcome.startError))
                + notMade;
        break;
    case Kind::TimedOut:
        failure = QStringLiteral("asm.bat %1 n'a pas fini en %2 secondes et a été arrêté.")
                      .arg(outcome.slot, Seconds(outcome.limit))
                + notMade;
        break;
    case Kind::Crashed:
        failure = QStringLiteral("asm.bat %1 s'est arrêté avant la fin.").arg(outcome.slot) + notMade;
        break;
    case Kind::Failed:
        failure = QStringLiteral("asm.bat %1 a échoué (code %2).").arg(outcome.slot).arg(outcome.exitCode) + notMade;
        break;
    case Kind::DiskFull:
        failure = QStringLiteral("asm.bat %1 : le disque est plein.").arg(outcome.slot) + notMade;
        break;
    case Kind::NoProgram:
        failure = QStringLiteral("asm.bat %1 n'a pas laissé de %2 neuf et complet : %3")
                      .arg(outcome.slot, program, ProgramFault(outcome, program));
        break;
    }
    // The last lines the script wrote (its last word, the refusal, comes
    // last), "[...]" first when more came before them.
    QList<QByteArray> lines;
    for (const QByteArray &line : outcome.messages.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line);
    const bool earlier = lines.size() > MaxLines || outcome.droppedMessageBytes > 0;
    QString messages = ReadableScriptErrors(lines.mid(std::max<qsizetype>(0, lines.size() - MaxLines)).join('\n'));
    if (!messages.isEmpty() && earlier)
        messages = Cut + u'\n' + messages;
    if (!messages.isEmpty())
        failure += QStringLiteral("\n\n") + messages;
    return failure;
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
    // the system with its script, as a detached script would be.
    disconnect(m_run, nullptr, this, nullptr);
    AsmScriptRun *run = m_run;
    LeftRuns().push_back(run);
    connect(run, &AsmScriptRun::finished, run, [run] {
        std::erase(LeftRuns(), run);
        run->deleteLater();
    });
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
    refuseWhileRunning();
    m_slot = slot;
    m_folder = QDir::currentPath();
    m_block = block;
    // The listing's time is the export's start as the file system keeps
    // time: the program file asm.bat writes from it is not older.
    m_started = ListingTime(slot).value_or(std::filesystem::file_time_type::clock::now());
    if (!m_run) {
        m_run = new AsmScriptRun;
        connect(m_run, &AsmScriptRun::finished, this, &ExportWatch::scriptEnded);
    }
    // The command line's limit (VELLOMAR_ASM_TIME_LIMIT or the default).
    m_limit = AsmScriptLimit();
    m_run->start(slot, m_limit);
}

void ExportWatch::scriptEnded(const AsmScriptEnd &end)
{
    const ExportOutcome outcome = ExportOutcomeOf(end, m_slot, m_block, m_started, m_limit);
    const QString slot = m_slot, folder = m_folder;
    const QString failure = ExportFailure(outcome, folder);
    if (!failure.isEmpty())
        ShowErrorBox(failure);
    emit ended(slot, folder, outcome.succeeded());
}
