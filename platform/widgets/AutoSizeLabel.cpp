/*
 * Resizes the label whenever its text or font changes. Margins and indent are zero because
 * fitToText counts only the text's advance and line height, leaving no room for them.
 */
#include "platform/widgets/AutoSizeLabel.h"

#include <QEvent>
#include <QFontMetrics>

AutoSizeLabel::AutoSizeLabel(QWidget *parent)
    : QLabel(parent)
{
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The metrics measure raw characters, so markup must not be interpreted.
    setTextFormat(Qt::PlainText);
}

void AutoSizeLabel::setText(const QString &text)
{
    if (text == this->text())
        return;
    QLabel::setText(text);
    fitToText();
}

void AutoSizeLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

void AutoSizeLabel::fitToText()
{
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), metrics.height());
}
