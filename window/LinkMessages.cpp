/*
 * Turns a failed transfer's LinkProblem into the French text shown to the user. The helpers at the
 * top supply fragments: the advice on the cable or emulator, the name of a packet fault, and the
 * library's own words. One public function words the sending of a single program; the other words
 * an operation named by its caller and passes the faults it does not treat itself to the first.
 * Nothing is stored between calls.
 */
#include "window/LinkMessages.h"

#include <cstring>

namespace {

QString Text(const std::string &text)
{
    // The length is passed along, so the text is not cut at a zero byte.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Hint(CableHint hint)
{
    // No default label, so the compiler can warn of a new hint left out here. The cable advice
    // below also serves any value that matches no case.
    switch (hint) {
    case CableHint::StartEmulator:
        return QStringLiteral("Démarrez l'émulateur et branchez son lien virtuel, puis réessayez.");
    case CableHint::PlugIn:
        break;
    }
    return QStringLiteral("Branchez le câble, allumez la calculatrice, laissez-la à l'écran d'accueil et réessayez.");
}

QString Packet(PacketFault packet)
{
    // These are noun phrases without capital or full stop, because the callers set them in
    // brackets inside a sentence. Malformed and None share the general phrase below, so a bad
    // packet with no fault named still reads properly.
    switch (packet) {
    case PacketFault::ShortError:
        return QStringLiteral("un paquet d'erreur trop court");
    case PacketFault::ShortDelay:
        return QStringLiteral("un paquet d'attente trop court");
    case PacketFault::BufferSizeTooSmall:
        return QStringLiteral("une taille de tampon trop petite");
    case PacketFault::BufferSizeTooLarge:
        return QStringLiteral("une taille de tampon trop grande");
    case PacketFault::Oversized:
        return QStringLiteral("un paquet plus grand que tout échange");
    case PacketFault::BeyondAnnounced:
        return QStringLiteral("des paquets au-delà de la taille annoncée");
    case PacketFault::CutShort:
        return QStringLiteral("un paquet plus court que sa taille annoncée");
    case PacketFault::RepeatedAcknowledge:
        return QStringLiteral("un accusé de réception répété");
    case PacketFault::RepeatedClearToSend:
        return QStringLiteral("une invitation à émettre répétée");
    case PacketFault::BadChecksum:
        return QStringLiteral("un paquet de données à la somme de contrôle fausse");
    case PacketFault::Unexpected:
        return QStringLiteral("un paquet qui n'a pas sa place là");
    case PacketFault::OtherVariable:
        return QStringLiteral("une autre variable que celle demandée");
    case PacketFault::SizeMismatch:
        return QStringLiteral("des données d'une autre taille que celle annoncée");
    case PacketFault::TooManyEntries:
        return QStringLiteral("une liste plus longue que ce qu'une calculatrice contient");
    case PacketFault::Malformed:
    case PacketFault::None:
        break;
    }
    return QStringLiteral("un paquet mal formé");
}

// The libraries' words for a code, in brackets, or the code alone.
QString Library(const LinkProblem &problem)
{
    // An empty detail with code 7 gives "code 7". The brackets belong to the callers' sentences;
    // the refusal message uses the words without them.
    return problem.detail.empty() ? QStringLiteral("code %1").arg(problem.code) : Text(problem.detail);
}

} // namespace

// The meaning of problem.code depends on the fault: seconds of silence, a system error number, a
// signal or the calculator's refusal code. A new case must therefore read it as the code that sets
// that fault does.
QString LinkFailureMessage(const LinkProblem &problem)
{
    const QString name = Text(problem.program);
    const QString untouched = QStringLiteral("Le fichier %1.8xp est intact.").arg(name);
    const QString refused = QStringLiteral("La calculatrice refuse le programme %1 : ").arg(name);
    // Ends without a full stop, because the cases go on with a bracket or " : ". `refused`
    // likewise ends in a colon and a space, ready for the reason.
    const QString unreadable =
        QStringLiteral("La calculatrice a répondu quelque chose que le lien ne sait pas lire pendant l'envoi de %1")
            .arg(name);
    const QString restart = QStringLiteral(
        "Éteignez et rallumez la calculatrice (ou redémarrez l'émulateur), vérifiez le câble, puis réessayez.");
    switch (problem.fault) {
    case LinkFault::LibrariesMissing:
        return QStringLiteral("Les bibliothèques du câble de liaison manquent (%1). Installez les paquets "
                              "libticalcs2-13 et libticables2-8.")
            .arg(Text(problem.detail));
    case LinkFault::NoCable:
        // The literal keeps its last space, since the hint is appended directly.
        return QStringLiteral("Aucun câble de liaison ni calculatrice trouvé sur les ports USB. ") + Hint(problem.hint);
    case LinkFault::NoEmulator:
        return QStringLiteral("Aucun émulateur n'est branché sur le lien virtuel. ") + Hint(problem.hint);
    case LinkFault::CableWontOpen:
        return QStringLiteral("Le câble de liaison ne s'ouvre pas (%1). Vérifiez que l'utilisateur a le droit d'y "
                              "accéder (voir /usr/share/doc/vellomar/README.md) et qu'aucun autre programme ne "
                              "l'utilise, puis réessayez.")
            .arg(Library(problem));
    case LinkFault::NoAnswer:
        // With code 5 the first marker becomes " (rien depuis 5 secondes)"; with 0 it becomes
        // nothing. The space is part of the inserted text, so none is left before the full stop.
        return QStringLiteral("La calculatrice ne répond pas%1. %2 %3")
            .arg(problem.code > 0 ? QStringLiteral(" (rien depuis %1 secondes)").arg(problem.code) : QString(),
                 untouched, Hint(problem.hint));
    case LinkFault::HelperMissing:
        // Here code is an errno value, spelled out by strerror() after the detail. Zero means
        // there is no system error to add, and the detail stands alone.
        return QStringLiteral("Le programme de liaison de l'éditeur (vellomar-link) ne démarre pas (%1). "
                              "Réinstallez l'éditeur, puis réessayez.")
            .arg(problem.code ? Text(problem.detail) + QStringLiteral(" : ") + Text(std::strerror(problem.code))
                              : Text(problem.detail));
    case LinkFault::MemoryFull:
        return refused + QStringLiteral("sa mémoire est pleine. Libérez de la mémoire sur la calculatrice (ou "
                                        "archivez des programmes) et réessayez.");
    case LinkFault::WillNotReplace:
        return refused + QStringLiteral("elle ne remplace pas le programme de ce nom qu'elle contient déjà (archivé "
                                        "ou verrouillé). Désarchivez ou supprimez ce programme sur la calculatrice et "
                                        "réessayez.");
    case LinkFault::StoppedOnCalculator:
        return refused + QStringLiteral("l'envoi a été interrompu sur la calculatrice. Réessayez.");
    case LinkFault::RefusalCode:
        return refused + QStringLiteral("code de refus %1. Réessayez.").arg(problem.code);
    case LinkFault::RefusalError:
        return refused + QStringLiteral("%1. Réessayez.").arg(Library(problem));
    case LinkFault::LinkBroke:
        // All four strings go in by one call, so a "%1" within the library's words is left as it
        // is.
        return QStringLiteral("Le lien avec la calculatrice s'est rompu pendant l'envoi de %1 (%2). %3 Vérifiez le "
                              "câble, rallumez la calculatrice si besoin et réessayez.")
            .arg(name, Library(problem), untouched);
    case LinkFault::BadPacket:
        return QStringLiteral("%1 (%2). %3 %4").arg(unreadable, Packet(problem.packet), untouched, restart);
    case LinkFault::HelperCrashed:
        // The overload taking several strings accepts no number, so the signal has a call of its
        // own. Each call fills the lowest markers still left: %1 the opening, %2 the signal, then
        // %3 and %4 the last two sentences. The order of the calls must follow the markers.
        return QStringLiteral("%1 : le programme de liaison s'est arrêté (signal %2). %3 %4")
            .arg(unreadable)
            .arg(problem.code)
            .arg(untouched, restart);
    case LinkFault::HelperNoOutcome:
    // Both faults leave the user knowing the same thing, that the outcome was never told, so they
    // share one text.
    case LinkFault::HelperGarbled:
        return QStringLiteral("%1 : le programme de liaison s'est arrêté sans dire comment l'envoi s'est passé. %2 %3")
            .arg(unreadable, untouched, restart);
    case LinkFault::HelperSilent:
        return QStringLiteral("La calculatrice ne répond plus depuis %1 secondes : l'envoi de %2 est abandonné. %3 %4")
            .arg(problem.code)
            .arg(name, untouched, restart);
    case LinkFault::Cancelled:
        return QStringLiteral("Envoi de %1 annulé. %2").arg(name, untouched);
    case LinkFault::NoSuchProgram:
        return QStringLiteral("La calculatrice n'a pas de programme %1.").arg(name);
    case LinkFault::CalculatorSilent:
        return QStringLiteral("La calculatrice ne répond plus depuis %1 secondes : l'envoi de %2 est abandonné. %3 %4")
            .arg(problem.code)
            .arg(name, untouched, restart);
    }
    // Reached by a fault that no case names, so that even then the box shows a whole sentence and
    // something to try.
    return unreadable + QStringLiteral(". ") + restart;
}

// `doing` must be a noun phrase with its article in lower case, since it follows "pendant" or a
// colon. None of the texts worded here says that a .8xp file is intact, as they also serve for
// listing and receiving, where no such file is being sent.
QString TransferFailureMessage(const LinkProblem &problem, const QString &doing)
{
    const QString restart = QStringLiteral("Éteignez et rallumez la calculatrice (ou redémarrez l'émulateur), "
                                           "vérifiez le câble et réessayez.");
    switch (problem.fault) {
    case LinkFault::BadPacket:
        return QStringLiteral("La calculatrice a répondu quelque chose que le lien ne sait pas lire pendant %1 (%2). %3")
            .arg(doing, Packet(problem.packet), restart);
    case LinkFault::LinkBroke:
        // The library's words are left out here, unlike in the message for a single program.
        return QStringLiteral("Le lien avec la calculatrice s'est rompu pendant %1. %2").arg(doing, restart);
    case LinkFault::CalculatorSilent:
    // Whichever side noticed the silence, code holds the seconds waited, so one text does for
    // both.
    case LinkFault::HelperSilent:
        return QStringLiteral("La calculatrice ne répond plus depuis %1 secondes pendant %2. %3")
            .arg(problem.code)
            .arg(doing, restart);
    // A crash, a missing outcome and a garbled one read alike here; the signal number is not
    // shown.
    case LinkFault::HelperCrashed:
    case LinkFault::HelperNoOutcome:
    case LinkFault::HelperGarbled:
        return QStringLiteral("La calculatrice a répondu quelque chose que le lien ne sait pas lire pendant %1 : le "
                              "programme de liaison s'est arrêté. %2")
            .arg(doing, restart);
    case LinkFault::Cancelled:
        return QStringLiteral("Annulé : %1.").arg(doing);
    case LinkFault::NoAnswer:
        // Gives neither the seconds waited nor the sentence about the file, which the message for
        // a single program has.
        return QStringLiteral("Aucune calculatrice ne répond. ") + Hint(problem.hint);
    default:
        // The remaining faults, such as a missing cable or a refusal, take the wording for a
        // single program. Refusals and NoSuchProgram name the program in it, so problem.program
        // should be filled in for them even when several are being transferred.
        return LinkFailureMessage(problem);
    }
}
