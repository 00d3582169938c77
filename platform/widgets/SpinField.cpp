/*
 * Lays a spin box over free text: the line edit's text is the only store of the value, and each
 * read converts it afresh. The program, the step buttons and the arrow keys write through
 * setValue(), which limits first, while typing and pasting may leave any value until the focus
 * goes. Every route ends in the line edit's textChanged, which is passed on as changed(). Keys are
 * sifted before the base class sees them.
 */
#include "platform/widgets/SpinField.h"

#include "platform/widgets/Beep.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

SpinField::SpinField(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setKeyboardTracking(true);
    setAccelerated(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinField::changed);
}

void SpinField::setRange(int32_t minimum, int32_t maximum)
{
    m_range.min = minimum;
    // A maximum below the minimum is raised to it, so (5, 3) becomes 5..5. The text stays as it
    // is, even if its value now lies outside.
    m_range.max = std::max(minimum, maximum);
}

int32_t SpinField::value() const
{
    return ReadFieldValue(lineEdit()->text(), m_range);
}

void SpinField::setValue(int64_t value)
{
    setText(QString::number(LimitToRange(value, m_range)));
}

void SpinField::setText(const QString &text)
{
    // QLineEdit emits textChanged only when the text really differs.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void SpinField::stepBy(int steps)
{
    // The sum is done in 64 bits, so one step up from 2147483647 gives 2147483648 for setValue()
    // to limit instead of overflowing.
    setValue(int64_t(value()) + int64_t(steps) * m_range.step);
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

bool SpinField::acceptsTyped(QChar c) const
{
    // isDigit() also accepts the digits of other scripts; the bound keeps it to 0..9.
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if (c == u'+' || c == u'-')
        return true;
    if (QLocale().decimalPoint() == QString(c))
        return true;
    // Control characters (backspace, paste, ...) but Enter.
    return (c.unicode() < 32 || c.unicode() == 127) && c != u'\r' && c != u'\n';
}

void SpinField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        QAbstractSpinBox::keyPressEvent(event);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only the arrow keys step.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Beep();
        // Accepting the key keeps it from going on to the parent, where it could press a dialog's
        // default button.
        event->accept();
        return;
    default:
        break;
    }
    // Shortcuts (paste, copy, undo, ...) are no typing.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Keys that carry no text, such as Left or Home, pass to the base class without a beep.
    if (!typed.isEmpty() && !std::all_of(typed.begin(), typed.end(), [this](QChar c) { return acceptsTyped(c); })) {
        Beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinField::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    limitToRange();
}

void SpinField::limitToRange()
{
    // Only a value outside the range rewrites the text. Text like "abc" reads as the minimum,
    // which is in range, so it stays as typed.
    const int32_t read = value();
    if (LimitToRange(read, m_range) != read)
        setValue(read);
}

void SpinField::wheelEvent(QWheelEvent *event)
{
    // The field steps by its buttons and arrow keys only.
    event->ignore();
}
