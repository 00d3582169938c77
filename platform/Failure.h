#pragma once

#include <QString>

// What went wrong, as a kind and the details it is worded with. Each channel
// words a failure once, from its own table: the window in French
// (WindowText, in WindowTexts.cpp), the command line in English
// (CommandLineText, in CommandLineTexts.cpp). The window names a file as it
// was given; the command line names it with its folder and adds the
// system's reason.
enum class FailureKind {
    Text,                    // a text worded where it is raised, the same for both (value)
    CannotOpenFile,          // file, path, reason
    CannotCreateFile,        // file, path, reason
    CannotWriteStream,       // path and reason when a file is known
    NotAnInteger,            // value
    TrackFileTooLarge,       // path, number (the most bytes a track file holds)
    TrackFileNotAnInteger,   // path, value, line, and column and row of a map cell or the field's name
    NotASlotTrackFile,       // file, path
    CannotEnterFolder,       // file, path, reason
    UnknownPictureExtension, // value (the extension)
    BadMetafile,
    BadIcon,
    BadBitmap,
    JpegError,               // number (libjpeg's message code)
    ProgramFileUnreadable,   // file, path, reason (what follows the path on the command line)
    NotAProgramFile,         // file, path, reason (the same)
    NotATrackProgram,        // file, path, reason (the same)
};

struct FailureDetails {
    QString file = {};   // as the user gave it
    QString path = {};   // with its folder
    QString reason = {}; // the system's reason, in English, or what the command line adds
    QString value = {};  // the text the failure is about
    QString field = {};  // the name of a track file's field
    qint64 number = 0;
    int line = 0; // of a file, from 1
    int column = -1, row = -1;
};

// The window's words, in French.
QString WindowText(FailureKind kind, const FailureDetails &details);
// The command line's words, in English.
QString CommandLineText(FailureKind kind, const FailureDetails &details);

// Every kind, for the tests that word each one in both channels.
inline constexpr FailureKind AllFailureKinds[] = {
    FailureKind::Text,          FailureKind::CannotOpenFile,        FailureKind::CannotCreateFile,
    FailureKind::CannotWriteStream, FailureKind::NotAnInteger,      FailureKind::TrackFileTooLarge,
    FailureKind::TrackFileNotAnInteger, FailureKind::NotASlotTrackFile, FailureKind::CannotEnterFolder,
    FailureKind::UnknownPictureExtension, FailureKind::BadMetafile, FailureKind::BadIcon,
    FailureKind::BadBitmap,     FailureKind::JpegError,         FailureKind::ProgramFileUnreadable,
    FailureKind::NotAProgramFile, FailureKind::NotATrackProgram,
};
