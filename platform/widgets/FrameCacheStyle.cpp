#include "platform/widgets/FrameCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Whether a copy lands on whole pixels as the style's own drawing would:
// moved only, by whole pixels of the device, drawn over what is there,
// fully opaque.
bool CopiesExactly(const QPainter *painter)
{
    const qreal ratio = painter->device()->devicePixelRatio();
    return painter->transform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver && ratio == qRound(ratio);
}

// Everything a style's frame may depend on: its size, the title's line
// height (the frame starts below it), whether there is a title or check box
// at all, the state and colours, the pixel ratio and the painter's hints.
QString CacheName(const QStyleOption *option, const QWidget *widget, const QPainter *painter)
{
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const bool bare = box && !box->isCheckable() && box->title().isEmpty();
    return QStringLiteral("vl_groupbox_frame_%1x%2_%3_%4_%5_%6_%7_%8")
        .arg(option->rect.width())
        .arg(option->rect.height())
        .arg(option->fontMetrics.height())
        .arg(bare)
        .arg(uint(option->state))
        .arg(option->palette.cacheKey())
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
    // The style reads a group box frame's option as a frame's.
    const auto *frameOption = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_FrameGroupBox || !frameOption || !CopiesExactly(painter) || option->rect.isEmpty()) {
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
        QStyleOptionFrame at(*frameOption);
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
