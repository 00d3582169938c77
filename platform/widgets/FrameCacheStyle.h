#pragma once

#include <QProxyStyle>

// The program's style with one change of speed, none of looks: a group box
// frame is drawn by the style once per size, into a picture that every
// frame of that size then copies. The style draws each frame from a picture
// of its own stretched over the box, which cost the first paint of the
// window's twelve boxes more than copying the two sizes they come in.
class FrameCacheStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit FrameCacheStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// Puts the cache over the application's style, once; later calls change
// nothing. Call before the first widget is made.
void InstallFrameCacheStyle();
