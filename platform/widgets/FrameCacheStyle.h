#pragma once

#include <QProxyStyle>

// The program's style with two changes of speed, none of looks:
// - a group box frame is drawn by the style once per size, into a picture
//   that every frame of that size then copies. The style draws each frame
//   from a picture of its own stretched over the box, which cost the first
//   paint of the window's twelve boxes more than copying the two sizes they
//   come in;
// - the icon of a menu bar's (or tool bar's) extension button, which the bar
//   asks for when it is made though the button shows only when the entries
//   do not fit, is read from the style the first time it is drawn or
//   measured: reading it loaded every image format plugin during the start.
class FrameCacheStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit FrameCacheStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Puts the cache over the application's style, once; later calls change
// nothing. Call before the first widget is made.
void InstallFrameCacheStyle();
