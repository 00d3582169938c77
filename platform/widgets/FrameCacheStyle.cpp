#include "platform/widgets/FrameCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <optional>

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

// A style's standard icon, asked of the style when it is first needed; until
// then it holds only the question.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : m_style(style), m_which(which), m_widget(widget)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("vl_deferred_standard_icon"); }
    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }

private:
    QIcon &icon()
    {
        if (!m_icon)
            m_icon = m_style ? m_style->standardIcon(m_which, nullptr, m_widget.data()) : QIcon();
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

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

QIcon FrameCacheStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                    const QWidget *widget) const
{
    if (!option
        && (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton))
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon, widget));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void InstallFrameCacheStyle()
{
    if (qobject_cast<FrameCacheStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new FrameCacheStyle(QStyleFactory::create(QApplication::style()->name())));
}
