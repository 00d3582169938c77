#pragma once

#include "packer/ProgramFile.h"
#include "platform/EditorError.h"
#include "track/TrackFile.h"

#include <QString>

// A track's program file: the calculator program an export makes of a
// slot's track (its name beside the listing's: ProgramFileName in
// Export.h), read back as a track for the import, the send and a file opened
// at start. The file is opened and read once; its bytes are checked as a
// calculator checks a file it is sent, then as the export's block.

// Why a program file is not taken as a track. message() is the window's text,
// naming the file as it was given; detailed() the command line's, naming it
// with its folder (and the system's reason where there is one).
class TrackProgramError : public EditorError {
public:
    enum class Kind {
        Unreadable,      // it cannot be opened or read, or it is no regular file
        NotAProgramFile, // it reads, but holds no calculator program a calculator takes
        NotATrack,       // a program, but not the block of an exported track
    };
    TrackProgramError(Kind kind, const EditorError &error)
        : EditorError(error), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

struct TrackProgram {
    ProtectedProgram program; // as the file holds it, for a send
    LoadedTrack track;        // its block read back (the label empty)
    QString slot;             // the program's name where it is one of the 36 slots, else the first slot
};

// Throws TrackProgramError.
TrackProgram ReadTrackProgram(const QString &path);
