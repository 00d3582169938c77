#include "platform/widgets/FrameCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Whether a drawing lands on whole pixels as it would straight from the
// style: moved only, drawn over what is there, fully opaque.
bool CopiesExactly(const QPainter *painter)
{
    return painter->transform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Everything the style's frame depends on: its size, the title's line height
// (the frame starts below it), whether there is a title or check box at all,
// the pixel ratio and the painter's hints.
QString CacheName(const QStyleOption *option, const QWidget *widget, const QPainter *painter)
{
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const bool bare = box && !box->isCheckable() && box->title().isEmpty();
    return QStringLiteral("vl_groupbox_frame_%1x%2_%3_%4_%5_%6")
        .arg(option->rect.width())
        .arg(option->rect.height())
        .arg(option->fontMetrics.height())
        .arg(bare)
        .arg(painter->device()->devicePixelRatio())
        .arg(int(painter->renderHints()));
}

} // namespace

FrameCacheStyle::FrameCacheStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void FrameCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || !CopiesExactly(painter) || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QString name = CacheName(option, widget, painter);
    QPixmap frame;
    if (!QPixmapCache::find(name, &frame)) {
        const qreal ratio = painter->device()->devicePixelRatio();
        frame = QPixmap(option->rect.size() * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QStyleOption at(*option);
        at.rect.moveTopLeft({0, 0});
        QPainter onFrame(&frame);
        onFrame.setRenderHints(painter->renderHints());
        QProxyStyle::drawPrimitive(element, &at, &onFrame, widget);
        onFrame.end();
        QPixmapCache::insert(name, frame);
    }
    painter->drawPixmap(option->rect.topLeft(), frame);
}

void InstallFrameCacheStyle()
{
    if (qobject_cast<FrameCacheStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new FrameCacheStyle(QStyleFactory::create(QApplication::style()->name())));
}
