#pragma once

#include <QLabel>

// A text label that takes the size of its text: the text's width by the
// font's line height, top-left corner fixed.
class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoSizeLabel(QWidget *parent = nullptr);

    // Hides QLabel::setText so that every caption change resizes the label.
    void setText(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitToText();
};
