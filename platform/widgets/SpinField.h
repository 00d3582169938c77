#pragma once

#include "platform/NumberFieldRules.h"

#include <QAbstractSpinBox>
#include <QString>
#include <cstdint>

// A spin field: a one-line text field with two step buttons whose value is
// read from its free text. The rules of setting and reading are the number
// field's (LimitToRange, ReadFieldValue):
// - Setting a value (by the program, a step button or Up/Down) limits it to
//   the range and writes its decimal form.
// - Reading converts the text as an integer; text that is no integer reads
//   as the minimum, an integer outside the range is returned unchanged.
// - When the field loses the focus, a value outside the range is limited.
// - Every change of the text emits changed(); setting the text the field
//   already shows changes nothing and emits nothing.
// - Typing takes digits, "+", "-", the locale's decimal separator and control
//   keys other than Enter; any other key is refused with a beep. Pasted text
//   is taken as it is.
class SpinField : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit SpinField(QWidget *parent = nullptr);

    void setRange(int32_t minimum, int32_t maximum);
    int32_t minimum() const { return m_range.min; }
    int32_t maximum() const { return m_range.max; }
    void setSingleStep(int32_t step) { m_range.step = step; }
    int32_t singleStep() const { return m_range.step; }

    int32_t value() const;
    void setValue(int64_t value);

    // Puts text into the field as it is, as a paste does.
    void setText(const QString &text);

    void stepBy(int steps) override;

    // What leaving the field does: a value outside the range is limited.
    void limitToRange();

signals:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Whether a typed character is one the field takes.
    bool acceptsTyped(QChar c) const;

    FieldRange m_range{0, 0, 1, 0};
};
