#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The line buffer behind the hidden text control: the track file, the export
// and the sprite listing collect or split their lines here.
class LineBuffer {
public:
    static constexpr int VisibleLineLength = 4096;

    void clear();
    // Replaces the contents with text split at CR LF, lone CR and lone LF
    // (so LF CR is two breaks); a NUL ends the text.
    void setText(QStringView text);
    void add(const QString &line);

    int count() const;
    // Line n (from 0); a missing line is empty; only its first 4096
    // characters are seen.
    QString line(int n) const;
    const QStringList &lines() const;

    // Every line followed by CR LF, in Windows-1252.
    QByteArray toFileBytes() const;

private:
    QStringList m_lines;
};
