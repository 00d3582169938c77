// The style that draws each group box frame once per size: the window looks
// exactly as under the style it wraps, whatever the box's size, title or
// check box, and wherever it sits.
#include "platform/widgets/FrameCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPixmapCache>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Box {
    const char *title;
    QRect geometry;
    bool checkable = false;
    bool disabled = false;
    QColor light; // the frame colours of some styles, when valid
};

// Two rows of boxes over a coloured ground, the second row the same sizes
// as the first (so drawn from the cache), painted in `style`.
QImage Painted(QStyle *style)
{
    const Box boxes[] = {
        {"Car1", {3, 5, 105, 89}, false, false, {}},
        {"Checkpoint 1: Finish Lane", {120, 7, 209, 89}, false, false, {}},
        {"", {340, 2, 60, 40}, false, false, {}},
        {"Area", {410, 1, 90, 70}, true, false, {}},
        {"Car2", {510, 5, 105, 89}, false, true, {}},
        {"Car3", {620, 5, 105, 89}, false, false, QColor(200, 0, 120)},
    };
    QWidget ground;
    ground.setStyle(style);
    ground.resize(740, 220);
    QPalette colours = ground.palette();
    colours.setColor(QPalette::Window, QColor(90, 160, 40));
    ground.setPalette(colours);
    ground.setAutoFillBackground(true);
    for (int row = 0; row < 2; ++row)
        for (const Box &b : boxes) {
            auto *box = new QGroupBox(QString::fromLatin1(b.title), &ground);
            box->setStyle(style);
            box->setCheckable(b.checkable);
            box->setDisabled(b.disabled);
            if (b.light.isValid()) {
                QPalette own = box->palette();
                own.setColor(QPalette::Light, b.light);
                own.setColor(QPalette::Dark, b.light.darker());
                box->setPalette(own);
            }
            box->setGeometry(b.geometry.translated(row, 110 * row + row));
        }
    return ground.grab().toImage();
}

// Fusion draws its frames from a picture, Windows from the box's colours.
TEST(FrameCacheStyle, PaintsGroupBoxesExactlyAsTheStyleItWraps)
{
    for (const char *name : {"Fusion", "Windows"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QStyle> base(QStyleFactory::create(QString::fromLatin1(name)));
        ASSERT_NE(base, nullptr);
        const QImage expected = Painted(base.get());
        QPixmapCache::clear();
        FrameCacheStyle cached(QStyleFactory::create(QString::fromLatin1(name)));
        EXPECT_EQ(Painted(&cached), expected);
        EXPECT_EQ(Painted(&cached), expected) << "again, every frame from the cache";
    }
}

TEST(FrameCacheStyle, IsInstalledOnce)
{
    InstallFrameCacheStyle();
    QStyle *installed = QApplication::style();
    EXPECT_NE(qobject_cast<FrameCacheStyle *>(installed), nullptr);
    InstallFrameCacheStyle();
    EXPECT_EQ(QApplication::style(), installed);
}

} // namespace
