#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one kind of error a handler raises: it carries the user-visible message
// (in the toolkit's French), which the error box shows.
class EditorError : public std::exception {
public:
    explicit EditorError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
