#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one kind of error a handler raises: it carries the user-visible message
// (in the toolkit's French), which the error box shows, and the fuller text
// the command line gives (the file with its folder and the system's reason,
// the line of a file), by default the same.
class EditorError : public std::exception {
public:
    explicit EditorError(QString message)
        : m_message(std::move(message)), m_detailed(m_message), m_utf8(m_message.toUtf8()) {}
    EditorError(QString message, QString detailed)
        : m_message(std::move(message)), m_detailed(std::move(detailed)), m_utf8(m_message.toUtf8()) {}

    // The window's text.
    const QString &message() const noexcept { return m_message; }
    // The command line's text.
    const QString &detailed() const noexcept { return m_detailed; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_detailed;
    QByteArray m_utf8;
};
