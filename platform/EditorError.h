#pragma once

#include "platform/Failure.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The one kind of error a handler raises: a failure of a kind with its
// details, worded by each channel's table (Failure.h): message() is the
// window's French text, which the error box shows, detailed() the command
// line's English one (the file with its folder and the system's reason, the
// line of a file). An error raised with a text of its own carries that text
// for both, or one text for each.
class EditorError : public std::exception {
public:
    EditorError(FailureKind kind, FailureDetails details)
        : m_kind(kind), m_details(std::move(details)), m_message(WindowText(m_kind, m_details)),
          m_detailed(CommandLineText(m_kind, m_details)), m_utf8(m_message.toUtf8()) {}
    explicit EditorError(QString message)
        : m_message(std::move(message)), m_detailed(m_message), m_utf8(m_message.toUtf8()) {}
    EditorError(QString message, QString detailed)
        : m_message(std::move(message)), m_detailed(std::move(detailed)), m_utf8(m_message.toUtf8()) {}

    FailureKind kind() const noexcept { return m_kind; }
    const FailureDetails &details() const noexcept { return m_details; }
    // The window's text.
    const QString &message() const noexcept { return m_message; }
    // The command line's text.
    const QString &detailed() const noexcept { return m_detailed; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    FailureKind m_kind = FailureKind::Text;
    FailureDetails m_details;
    QString m_message;
    QString m_detailed;
    QByteArray m_utf8;
};
