#include "platform/LineBuffer.h"

#include "platform/Cp1252.h"

void LineBuffer::clear()
{
    m_lines.clear();
}

void LineBuffer::setText(QStringView text)
{
    m_lines.clear();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.first(nul);

    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        m_lines.append(text.sliced(start, i - start).toString());
        // CR LF is one break; a lone CR, a lone LF and the LF of LF CR are one each.
        i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    // Text after the last break is a line; a break at the very end adds none.
    if (start < text.size())
        m_lines.append(text.sliced(start).toString());
}

void LineBuffer::add(const QString &line)
{
    m_lines.append(line);
}

int LineBuffer::count() const
{
    return int(m_lines.size());
}

QString LineBuffer::line(int n) const
{
    if (n < 0 || n >= m_lines.size())
        return QString();
    return m_lines[n].left(VisibleLineLength);
}

const QStringList &LineBuffer::lines() const
{
    return m_lines;
}

QByteArray LineBuffer::toFileBytes() const
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString &l : m_lines)
        size += l.size() + 2;
    bytes.reserve(size);
    for (const QString &l : m_lines) {
        bytes += EncodeCp1252(l);
        bytes += "\r\n";
    }
    return bytes;
}
