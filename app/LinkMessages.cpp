/*
 * Turns a LinkProblem into the text a user reads: what happened, then usually what to try. One
 * function words the sending of a single program, the other any job described by a phrase, and the
 * second hands the faults it has no wording for to the first. The small helpers each turn one part
 * of the problem into a phrase that fits inside those sentences. Nothing is kept between calls, so
 * the text depends on the arguments alone.
 */
#include "app/LinkMessages.h"

#include <cstring>

namespace {

// Takes the length from the string rather than from a terminator, so an embedded zero byte does
// not cut the text. Bytes that are not valid UTF-8 come out as replacement characters.
QString Text(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The cable advice stands after the switch, so it also answers for a value without a case and
// every path returns text.
QString Hint(CableHint hint)
{
    switch (hint) {
    case CableHint::StartEmulator:
        return QStringLiteral("Start the emulator and connect its virtual link, then try again.");
    case CableHint::PlugIn:
        break;
    }
    return QStringLiteral("Plug the cable in, switch the calculator on, leave it at its home screen and try again.");
}

// Each result is a noun phrase without a capital or full stop, because the callers put it in
// parentheses in mid-sentence. A new phrase must keep that form.
QString Packet(PacketFault packet)
{
    switch (packet) {
    case PacketFault::ShortError:
        return QStringLiteral("an error packet too short for its code");
    case PacketFault::ShortDelay:
        return QStringLiteral("a delay packet too short for its delay");
    case PacketFault::BufferSizeTooSmall:
        return QStringLiteral("a buffer size below the protocol's smallest");
    case PacketFault::BufferSizeTooLarge:
        return QStringLiteral("a buffer size above the protocol's largest");
    case PacketFault::Oversized:
        return QStringLiteral("a packet larger than any exchange carries");
    case PacketFault::BeyondAnnounced:
        return QStringLiteral("packets beyond the size it announced");
    case PacketFault::CutShort:
        return QStringLiteral("a packet shorter than the size it announced");
    case PacketFault::RepeatedAcknowledge:
        return QStringLiteral("a repeated acknowledgement");
    case PacketFault::RepeatedClearToSend:
        return QStringLiteral("a repeated clear-to-send");
    case PacketFault::BadChecksum:
        return QStringLiteral("a data packet with a wrong checksum");
    case PacketFault::Unexpected:
        return QStringLiteral("a packet that does not belong there");
    case PacketFault::OtherVariable:
        return QStringLiteral("another variable than the one asked for");
    case PacketFault::SizeMismatch:
        return QStringLiteral("data of another size than announced");
    case PacketFault::TooManyEntries:
        return QStringLiteral("a listing longer than any calculator holds");
    // None gets the general phrase too, so a bad packet reported without its kind still reads as a
    // whole sentence.
    case PacketFault::Malformed:
    case PacketFault::None:
        break;
    }
    return QStringLiteral("a malformed packet");
}

// The detail text wins over the number: with an empty detail and code 7 the result is "code 7",
// with any detail the code is not shown.
QString Library(const LinkProblem &problem)
{
    return problem.detail.empty() ? QStringLiteral("code %1").arg(problem.code) : Text(problem.detail);
}

} // namespace

QString LinkFailureText(const LinkProblem &problem)
{
    // These pieces are built before the switch, whatever the fault. The ones with a name in them
    // rely on problem.program being filled in; for a program RACE the next line gives "RACE.8xp is
    // untouched."
    const QString name = Text(problem.program);
    const QString untouched = QStringLiteral("%1.8xp is untouched.").arg(name);
    // Ends in a colon and a space, so a refusal case only appends its reason and advice.
    const QString refused = QStringLiteral("the calculator refused the program %1: ").arg(name);
    // Has no closing punctuation: the cases go on with a parenthesis, a colon or a full stop.
    const QString unreadable =
        QStringLiteral("the calculator answered something the link cannot read while %1 was being sent").arg(name);
    const QString restart =
        QStringLiteral("Switch the calculator off and on (or restart the emulator), check the cable and try again.");
    switch (problem.fault) {
    case LinkFault::LibrariesMissing:
        return QStringLiteral("the calculator link libraries are missing (%1). Install the packages libticalcs2-13 "
                              "and libticables2-8.")
            .arg(Text(problem.detail));
    case LinkFault::NoCable:
        return QStringLiteral("no link cable or calculator found on the USB ports. ") + Hint(problem.hint);
    case LinkFault::NoEmulator:
        return QStringLiteral("no emulator is connected to the virtual link. ") + Hint(problem.hint);
    case LinkFault::CableWontOpen:
        return QStringLiteral("the link cable does not open (%1). Check that the user may use it (see "
                              "/usr/share/doc/vellomar/README.md) and that no other program uses it, then try again.")
            .arg(Library(problem));
    // The seconds take precedence over the detail. Code 5 gives "does not answer (nothing came for
    // 5 seconds)."; code 0 with a detail puts the detail in the parentheses; with neither, the
    // full stop follows "answer" directly.
    case LinkFault::NoAnswer:
        // The seconds it was given, or why the greeting could not go out.
        return QStringLiteral("the calculator does not answer%1. %2 %3")
            .arg(problem.code > 0 ? QStringLiteral(" (nothing came for %1 seconds)").arg(problem.code)
                 : problem.detail.empty() ? QString()
                                          : QStringLiteral(" (%1)").arg(Text(problem.detail)),
                 untouched, Hint(problem.hint));
    // Here the code is a system error number, explained by strerror: code 2 adds ": No such file
    // or directory" after the detail. Zero means no such number, and the detail stands alone.
    case LinkFault::HelperMissing:
        return QStringLiteral("the editor's link program (vellomar-link) does not start (%1). Reinstall the editor "
                              "and try again.")
            .arg(problem.code ? Text(problem.detail) + QStringLiteral(": ") + Text(std::strerror(problem.code))
                              : Text(problem.detail));
    case LinkFault::MemoryFull:
        return refused + QStringLiteral("its memory is full. Free some memory on the calculator (or archive "
                                        "programs) and try again.");
    case LinkFault::WillNotReplace:
        return refused + QStringLiteral("it does not replace the program of that name it holds (archived or "
                                        "locked). Unarchive or delete that program on the calculator and try again.");
    case LinkFault::StoppedOnCalculator:
        return refused + QStringLiteral("the transfer was stopped on the calculator. Try again.");
    case LinkFault::RefusalCode:
        return refused + QStringLiteral("refusal code %1. Try again.").arg(problem.code);
    case LinkFault::RefusalError:
        return refused + QStringLiteral("%1. Try again.").arg(Library(problem));
    // Strings passed in one arg call are replaced in a single pass, so a percent sign in the
    // library's text is not taken for a later marker.
    case LinkFault::LinkBroke:
        return QStringLiteral("the link with the calculator broke while %1 was being sent (%2). %3 Check the cable, "
                              "switch the calculator on again if need be and try again.")
            .arg(name, Library(problem), untouched);
    case LinkFault::BadPacket:
        return QStringLiteral("%1 (%2). %3 %4").arg(unreadable, Packet(problem.packet), untouched, restart);
    // The number needs an arg call of its own, between the strings. Each call fills the lowest
    // marker left, so the calls must keep the order of the markers.
    case LinkFault::HelperCrashed:
        return QStringLiteral("%1: the link program stopped (signal %2). %3 %4")
            .arg(unreadable)
            .arg(problem.code)
            .arg(untouched, restart);
    case LinkFault::HelperNoOutcome:
    case LinkFault::HelperGarbled:
        return QStringLiteral("%1: the link program stopped without saying how the transfer went. %2 %3")
            .arg(unreadable, untouched, restart);
    // The code counts seconds here and is the first marker, so it goes in before the name.
    case LinkFault::HelperSilent:
        return QStringLiteral("the calculator has not answered for %1 seconds: sending %2 was given up. %3 %4")
            .arg(problem.code)
            .arg(name, untouched, restart);
    case LinkFault::Cancelled:
        return QStringLiteral("sending %1 was cancelled. %2").arg(name, untouched);
    case LinkFault::NoSuchProgram:
        return QStringLiteral("the calculator has no program %1").arg(name);
    case LinkFault::CalculatorSilent:
        return QStringLiteral("the calculator has not answered for %1 seconds: sending %2 was given up. %3 %4")
            .arg(problem.code)
            .arg(name, untouched, restart);
    }
    // Reached only by a fault value that no case above names. The switch has no default, which
    // lets a compiler warn when a new fault is left without a text.
    return unreadable + QStringLiteral(". ") + restart;
}

// The phrase in doing must read well after "while" and also at the head of a sentence, as the
// cancelled case begins with it.
QString TransferFailureText(const LinkProblem &problem, const QString &doing)
{
    const QString nothing = QStringLiteral("Nothing was written.");
    const QString restart =
        QStringLiteral("Switch the calculator off and on (or restart the emulator), check the cable and try again.");
    // Carries its own colon, so it can follow the packet phrase directly and vanish when empty. A
    // wrong checksum with detail X reads "(a data packet with a wrong checksum: X)".
    const QString detail = problem.detail.empty() ? QString() : QStringLiteral(": ") + Text(problem.detail);
    switch (problem.fault) {
    case LinkFault::BadPacket:
        return QStringLiteral("the calculator answered what no calculator sends while %1 (%2%3). %4 %5")
            .arg(doing, Packet(problem.packet), detail, nothing, restart);
    case LinkFault::LinkBroke:
        return QStringLiteral("the link with the calculator broke while %1 (%2). %3 %4")
            .arg(doing, problem.detail.empty() ? Library(problem) : Text(problem.detail), nothing, restart);
    // Both silences share one text, with the code as the seconds waited; doing is filled in first
    // because it is the first marker.
    case LinkFault::CalculatorSilent:
    case LinkFault::HelperSilent:
        return QStringLiteral("the calculator stopped answering while %1: nothing came for %2 seconds. %3 %4")
            .arg(doing)
            .arg(problem.code)
            .arg(nothing, restart);
    // The other way round from the silent case: the signal number is the first marker here, so it
    // precedes doing.
    case LinkFault::HelperCrashed:
        return QStringLiteral("the link program stopped (signal %1) while %2. %3 %4")
            .arg(problem.code)
            .arg(doing, nothing, restart);
    case LinkFault::HelperNoOutcome:
    case LinkFault::HelperGarbled:
        return QStringLiteral("the link program stopped without saying how it went while %1. %2 %3")
            .arg(doing, nothing, restart);
    case LinkFault::Cancelled:
        return QStringLiteral("%1 was cancelled. %2").arg(doing, nothing);
    // Worded here rather than left to the default, whose text for this fault speaks of one
    // program's file being untouched.
    case LinkFault::NoAnswer:
        return QStringLiteral("no calculator answers. ") + Hint(problem.hint);
    // Missing libraries, cable faults, a link program that does not start, refusals and an unknown
    // program name read the same for any job. Of these, the refusals and the unknown name still
    // take the name from problem.program.
    default:
        return LinkFailureText(problem);
    }
}
