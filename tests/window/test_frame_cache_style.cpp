// The style that draws each group box frame once per size: the window looks
// exactly as under the style it wraps, whatever the box's size, title or
// check box, and wherever it sits.
#include "platform/widgets/FrameCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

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

// The extension button's icon, which the style gives before it is read, is
// the wrapped style's own: same sizes, same pixels, for both directions.
TEST(FrameCacheStyle, GivesTheExtensionIconsOfTheStyleItWraps)
{
    for (const char *name : {"Fusion", "Windows"})
        for (const QStyle::StandardPixmap which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(int(which)));
            std::unique_ptr<QStyle> base(QStyleFactory::create(QString::fromLatin1(name)));
            FrameCacheStyle cached(QStyleFactory::create(QString::fromLatin1(name)));
            const QIcon expected = base->standardIcon(which);
            const QIcon given = cached.standardIcon(which);
            ASSERT_FALSE(expected.isNull());
            EXPECT_FALSE(given.isNull());
            EXPECT_EQ(given.availableSizes(), expected.availableSizes());
            for (const int size : {8, 16, 24})
                EXPECT_EQ(given.pixmap(size).toImage(), expected.pixmap(size).toImage()) << size;
            EXPECT_EQ(QIcon(given).pixmap(16, QIcon::Disabled).toImage(),
                      expected.pixmap(16, QIcon::Disabled).toImage())
                << "a copy, disabled";
        }
}

// A menu bar too narrow for its entries, made and shown under the
// application's style.
QImage NarrowMenuBar(bool *extensionShown)
{
    QMenuBar bar;
    for (const char *title : {"&File", "&Edit", "&View", "&Track", "&Help", "&Window"})
        bar.addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Entry"));
    bar.resize(110, bar.sizeHint().height());
    bar.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    auto *extension = bar.findChild<QToolButton *>();
    *extensionShown = extension && extension->isVisible();
    return bar.grab().toImage();
}

TEST(FrameCacheStyle, DrawsANarrowMenuBarsExtensionButtonAsTheStyleItWraps)
{
    for (const char *name : {"Fusion", "Windows"}) {
        SCOPED_TRACE(name);
        bool shown = false;
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(name)));
        const QImage expected = NarrowMenuBar(&shown);
        ASSERT_TRUE(shown) << "the bar is narrow enough for its extension button";
        QApplication::setStyle(new FrameCacheStyle(QStyleFactory::create(QString::fromLatin1(name))));
        shown = false;
        EXPECT_EQ(NarrowMenuBar(&shown), expected);
        EXPECT_TRUE(shown);
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
