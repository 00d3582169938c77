// The style's pictures read ahead of the first paint: found under the name the
// style asks for, and painted pixel for pixel as the style's own load paints.
#include "platform/widgets/StylePictures.h"

#include <QGroupBox>
#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace {

const QString GroupBoxFrame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

QImage PaintedGroupBox()
{
    QGroupBox box(QStringLiteral("Checkpoint 2"));
    box.setFixedSize(209, 89);
    return box.grab().toImage();
}

TEST(StylePictures, FrameIsFoundUnderTheStylesNamesAndPaintsTheSame)
{
    QPixmapCache::clear();
    const QImage byTheStyle = PaintedGroupBox();

    QPixmapCache::clear();
    PreloadStylePictures();
    QPixmap preloaded;
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral("fusion_groupbox"), &preloaded));
    // A load by file name finds the preloaded picture rather than reading
    // the file again (which would ask every image plugin first).
    EXPECT_EQ(QPixmap(GroupBoxFrame).cacheKey(), preloaded.cacheKey());
    EXPECT_EQ(preloaded.toImage(), QPixmap(GroupBoxFrame).toImage());
    EXPECT_FALSE(preloaded.isNull());

    EXPECT_EQ(PaintedGroupBox(), byTheStyle);

    PreloadStylePictures(); // again: the cached picture stays
    QPixmap again;
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral("fusion_groupbox"), &again));
    EXPECT_EQ(again.cacheKey(), preloaded.cacheKey());
}

} // namespace
