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
    ProgramFileError(Kind kind, const QString &message, const QString &detailed = QString())
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message),
          m_detailed(detailed.isEmpty() ? message : detailed) {}
    Kind kind() const noexcept { return m_kind; }
    // The window's text.
    const QString &message() const noexcept { return m_message; }
    // The command line's: the file with its folder and the system's reason.
    const QString &detailed() const noexcept { return m_detailed; }

private:
    Kind m_kind;
    QString m_message;
    QString m_detailed;
};

// Throws ProgramFileError: Unreadable with the file layer's "Impossible
// d'ouvrir le fichier <path>" (and its reason in the detailed text),
// NotATrack with the reason.
ProtectedProgram ReadProgramToSend(const QString &path);
