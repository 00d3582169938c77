#pragma once

#include "packer/ProgramFile.h"

#include <QString>

#include <stdexcept>

// The program file a send takes: checked as the import checks it (the
// signature, the lengths, the checksum, one protected program holding an
// exported track's block) before any link is opened.
class ProgramFileError : public std::runtime_error {
public:
    enum Kind { Unreadable, NotATrack };
    ProgramFileError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    Kind kind() const noexcept { return m_kind; }
    const QString &message() const noexcept { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Throws ProgramFileError: Unreadable with "Impossible d'ouvrir le fichier
// <path>", NotATrack with the reason.
ProtectedProgram ReadProgramToSend(const QString &path);
