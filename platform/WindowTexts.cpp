// The window's words for every failure, in French: the toolkit's texts the
// window has always shown, and the editor's own.
#include "platform/Failure.h"

// Turns a failure kind and its details into one French sentence, or hands back the details' own
// text when the kind is Text. The switch returns from inside each case, taking from the details
// just the part its sentence names: the file, the value or the number. Inserted text goes in as
// given, and since no sentence needs a second arg call, a "%1" inside a file name stays as it is.
QString WindowText(FailureKind kind, const FailureDetails &d)
{
    switch (kind) {
    case FailureKind::Text:
        return d.value;
    case FailureKind::CannotOpenFile:
        return QStringLiteral("Impossible d'ouvrir le fichier %1").arg(d.file);
    case FailureKind::CannotCreateFile:
        return QStringLiteral("Impossible de créer le fichier %1").arg(d.file);
    case FailureKind::CannotWriteStream:
        return QStringLiteral("Erreur d'écriture dans le flux");
    // Both kinds share one sentence that quotes the rejected text: a value of "12a" gives "'12a'
    // n'est pas une valeur entière correcte".
    case FailureKind::NotAnInteger:
    case FailureKind::TrackFileNotAnInteger:
        return QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(d.value);
    case FailureKind::TrackFileTooLarge:
        return QStringLiteral("Le texte dépasse la capacité du mémo");
    case FailureKind::NotASlotTrackFile:
        return QStringLiteral("%1 n'est pas le fichier de circuit d'un emplacement (VLTRACK0.vlt à VLTRACKZ.vlt)")
            .arg(d.file);
    case FailureKind::CannotEnterFolder:
        return QStringLiteral("Impossible d'ouvrir le dossier %1").arg(d.file);
    case FailureKind::UnknownPictureExtension:
        return QStringLiteral("Extension de fichier graphique inconnue (.%1)").arg(d.value);
    case FailureKind::BadMetafile:
        return QStringLiteral("MetaFichier incorrect");
    case FailureKind::BadIcon:
        return QStringLiteral("Image icône incorrecte");
    case FailureKind::BadBitmap:
        return QStringLiteral("Image bitmap incorrecte");
    case FailureKind::JpegError:
        return QStringLiteral("Erreur JPEG #%1").arg(d.number);
    case FailureKind::ProgramFileUnreadable:
        return QStringLiteral("Impossible de lire le fichier %1").arg(d.file);
    case FailureKind::NotAProgramFile:
        return QStringLiteral("%1 n'est pas un fichier programme de calculatrice").arg(d.file);
    case FailureKind::NotATrackProgram:
        return QStringLiteral("%1 ne contient pas de circuit exporté").arg(d.file);
    }
    // Reached only by a kind that has no case above. Leaving out a default lets compilers warn
    // when a new kind is not handled.
    return d.value;
}
