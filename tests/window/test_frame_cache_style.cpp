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
    bool checkable;
};

// Two rows of boxes over a coloured ground, the second row the same sizes
// as the first (so drawn from the cache), painted in `style`.
QImage Painted(QStyle *style)
{
    const Box boxes[] = {
        {"Car1", {3, 5, 105, 89}, false},
        {"Checkpoint 1: Finish Lane", {120, 7, 209, 89}, false},
        {"", {340, 2, 60, 40}, false},
        {"Area", {410, 1, 90, 70}, true},
    };
    QWidget ground;
    ground.setStyle(style);
    ground.resize(520, 220);
    QPalette colours = ground.palette();
    colours.setColor(QPalette::Window, QColor(90, 160, 40));
    ground.setPalette(colours);
    ground.setAutoFillBackground(true);
    for (int row = 0; row < 2; ++row)
        for (const Box &b : boxes) {
            auto *box = new QGroupBox(QString::fromLatin1(b.title), &ground);
            box->setStyle(style);
            box->setCheckable(b.checkable);
            box->setGeometry(b.geometry.translated(row, 110 * row + row));
        }
    return ground.grab().toImage();
}

TEST(FrameCacheStyle, PaintsGroupBoxesExactlyAsTheStyleItWraps)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage expected = Painted(fusion.get());
    QPixmapCache::clear();
    FrameCacheStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(Painted(&cached), expected);
    EXPECT_EQ(Painted(&cached), expected) << "again, every frame from the cache";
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
