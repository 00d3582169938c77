// The command line's words for every failure, in English: the file with its
// folder, and the system's reason after a colon.
#include "platform/Failure.h"

namespace {

// An empty reason leaves the text as it is, with no dangling colon; otherwise "cannot open the
// file /t/a" and "Permission denied" give "cannot open the file /t/a: Permission denied".
QString WithReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

} // namespace

// EditorError calls this while it is being constructed. The switch has no default, so a compiler
// that checks enum switches can point out a kind added without words here.
QString CommandLineText(FailureKind kind, const FailureDetails &d)
{
    switch (kind) {
    case FailureKind::Text:
        return d.value;
    case FailureKind::CannotOpenFile:
        return WithReason(QStringLiteral("cannot open the file %1").arg(d.path), d.reason);
    case FailureKind::CannotCreateFile:
        return WithReason(QStringLiteral("cannot create the file %1").arg(d.path), d.reason);
    case FailureKind::CannotWriteStream:
        // CannotWriteStream() without arguments leaves the path empty, as no file is known.
        if (d.path.isEmpty())
            return WithReason(QStringLiteral("cannot write the output"), d.reason);
        return WithReason(QStringLiteral("cannot write the file %1").arg(d.path), d.reason);
    case FailureKind::NotAnInteger:
        return QStringLiteral("\"%1\" is not an integer").arg(d.value);
    case FailureKind::TrackFileTooLarge:
        return QStringLiteral("%1 holds more than %2 bytes, more than a track file").arg(d.path).arg(d.number);
    case FailureKind::TrackFileNotAnInteger: {
        // An empty field name means a map cell; column and row are printed as stored, with nothing
        // added.
        const QString where = d.field.isEmpty()
                                  ? QStringLiteral("map cell column %1, row %2").arg(d.column).arg(d.row)
                                  : d.field;
        return QStringLiteral("%1, line %2 (%3): \"%4\" is not an integer").arg(d.path).arg(d.line).arg(where, d.value);
    }
    case FailureKind::NotASlotTrackFile:
        return QStringLiteral("%1 is not the track file of a slot (VLTRACK0.vlt to VLTRACKZ.vlt)").arg(d.path);
    case FailureKind::CannotEnterFolder:
        // The reason replaces the whole text here, as FolderProblem's sentences already name the
        // folder.
        return d.reason.isEmpty() ? QStringLiteral("cannot enter the folder %1").arg(d.path) : d.reason;
    case FailureKind::UnknownPictureExtension:
        return QStringLiteral("unknown picture file extension (.%1)").arg(d.value);
    case FailureKind::BadMetafile:
        return QStringLiteral("bad metafile");
    case FailureKind::BadIcon:
        return QStringLiteral("bad icon picture");
    case FailureKind::BadBitmap:
        return QStringLiteral("bad bitmap picture");
    case FailureKind::JpegError:
        return QStringLiteral("JPEG error #%1").arg(d.number);
    case FailureKind::ProgramFileUnreadable:
    case FailureKind::NotAProgramFile:
    case FailureKind::NotATrackProgram:
        // Nothing is put between the two, so the reason must bring its own separator: "a" and ":
        // b" give "a: b".
        return d.path + d.reason;
    }
    // Reached only by a value outside the enumerators, since every case returns.
    return d.value;
}
