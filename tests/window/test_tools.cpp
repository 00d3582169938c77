// The sprite listing and the picture loader, on the built-in sheet and on
// small pictures written by the tests.
#include "platform/EditorError.h"
#include "platform/LineBuffer.h"
#include "tools/PictureLoader.h"
#include "tools/SpriteListing.h"
#include "track/TileSheet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// A picture drawn as rows of letters: W white, R red, r dark red, w a white
// one step off, K black, Y yellow, C cyan.
QImage Grid(std::initializer_list<const char *> rows)
{
    // The first row sets the width for all, so the list must not be empty and no row may be
    // shorter than the first, or the loop would read past its end.
    const int width = int(strlen(*rows.begin()));
    QImage picture(width, int(rows.size()), QImage::Format_RGB32);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < width; ++x) {
            // A character without a case, such as '.', keeps this value and is drawn black.
            QRgb colour = 0;
            switch (row[x]) {
            case 'W': colour = qRgb(255, 255, 255); break;
            case 'R': colour = qRgb(255, 0, 0); break;
            case 'r': colour = qRgb(128, 0, 0); break;
            case 'w': colour = qRgb(254, 255, 255); break;
            case 'K': colour = qRgb(0, 0, 0); break;
            case 'Y': colour = qRgb(255, 255, 0); break;
            case 'C': colour = qRgb(0, 255, 255); break;
            }
            picture.setPixel(x, y, colour);
        }
        ++y;
    }
    return picture;
}

LineBuffer Listing(const QImage &sheet)
{
    LineBuffer buffer;
    ListSprites(sheet, buffer);
    return buffer;
}

// Checks the layout of the whole listing: tiles row by row, each as a label line followed by eight
// lines of bits.
TEST(SpriteListing, ListsTheBuiltInSheetTileByTile)
{
    const LineBuffer listing = Listing(LoadBuiltInTileSheet());
    // 256 tiles of 9 lines each make 2304, so tile n has its label at line n * 9 and its rows at n
    // * 9 + 1 to n * 9 + 8.
    ASSERT_EQ(listing.count(), 2304);
    // Tile 0, a cyan outline square with a white inside.
    const QStringList first = listing.lines().mid(0, 9);
    EXPECT_EQ(first, (QStringList{";(0,0)", "     .db %11111111", "     .db %10000001", "     .db %10000001",
                                  "     .db %10000001", "     .db %10000001", "     .db %10000001",
                                  "     .db %10000001", "     .db %11111111"}));
    // Labels name the column first.
    EXPECT_EQ(listing.line(31 * 9), ";(15,1)");
    // Tile 241 is 15 * 16 + 1, that is column 1 of row 15.
    EXPECT_EQ(listing.line(241 * 9), ";(1,15)");
    EXPECT_EQ(listing.line(255 * 9), ";(15,15)");
    // Yellow arrows and digits on black list as solid tiles.
    for (int code = 48; code <= 60; ++code)
        for (int y = 1; y <= 8; ++y)
            EXPECT_EQ(listing.line(code * 9 + y), "     .db %11111111") << "tile " << code << " row " << y;
    // Lines at multiples of 9 are labels, whose length varies. The others have 5 spaces, ".db ",
    // "%" and 8 digits: 5 + 4 + 1 + 8 = 18.
    for (int i = 0; i < listing.count(); ++i) {
        if (i % 9 != 0) {
            ASSERT_EQ(listing.line(i).size(), 18) << "line " << i;
        }
    }
}

// A pixel gives 0 only if it is exactly white or exactly red, and the leftmost pixel is the first
// digit. The row "WRrwKYCW" therefore reads 00111110: dark red and the white one step off count as
// set.
TEST(SpriteListing, OnlyExactWhiteAndRedAreClearAndOutsidePixelsAreSet)
{
    // A 10 x 9 picture: tile (0, 0) is whole; tile (1, 0) has two columns and
    // tile (0, 1) one row inside it, the rest outside.
    const QImage sheet = Grid({
        "WRrwKYCWWR",
        "WWWWWWWWRW",
        "RRRRRRRRWW",
        "KKKKKKKKKK",
        "WKWKWKWKRK",
        "wwwwwwwwWW",
        "rrrrrrrrWW",
        "YCYCYCYCWW",
        "WRWRKWRW.K",
    });
    const LineBuffer listing = Listing(sheet);
    ASSERT_EQ(listing.count(), 2304);
    EXPECT_EQ(listing.lines().mid(0, 9),
              (QStringList{";(0,0)", "     .db %00111110", "     .db %00000000", "     .db %00000000",
                           "     .db %11111111", "     .db %01010101", "     .db %11111111",
                           "     .db %11111111", "     .db %11111111"}));
    // Only columns 8 and 9 lie inside the picture, so the last six digits are 1 throughout. In the
    // fifth row "RK" gives 01, hence 01111111.
    EXPECT_EQ(listing.lines().mid(9, 9),
              (QStringList{";(1,0)", "     .db %00111111", "     .db %00111111", "     .db %00111111",
                           "     .db %11111111", "     .db %01111111", "     .db %00111111",
                           "     .db %00111111", "     .db %00111111"}));
    EXPECT_EQ(listing.line(16 * 9), ";(0,1)");
    // The picture's ninth and last row, "WRWRKWRW", is the first row of tile (0,1). The line after
    // it lies wholly outside and is all ones.
    EXPECT_EQ(listing.line(16 * 9 + 1), "     .db %00001000");
    EXPECT_EQ(listing.line(16 * 9 + 2), "     .db %11111111");
    EXPECT_EQ(listing.line(2303), "     .db %11111111");
}

TEST(SpriteListing, EmptiesTheBufferFirstAndListsAnEmptyPictureAsSet)
{
    LineBuffer buffer;
    buffer.add(QStringLiteral("left from the track file"));
    ListSprites(QImage(), buffer);
    // 2304 and not 2305: the line added beforehand is gone. A picture without pixels still gives a
    // full listing.
    ASSERT_EQ(buffer.count(), 2304);
    EXPECT_EQ(buffer.line(0), ";(0,0)");
    EXPECT_EQ(buffer.line(1), "     .db %11111111");
    // A second run into the same buffer must replace the first listing, not append to it and reach
    // 4608.
    ListSprites(QImage(), buffer);
    EXPECT_EQ(buffer.count(), 2304);
}

// --- Loading pictures ----------------------------------------------------

class PictureLoaderTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running without a folder to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Returns the full path, ready for LoadPicture. The file is closed when the function returns,
    // so the bytes are on disk before the caller opens it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The format argument alone decides the encoding; the extension in the name has no part in it.
    QString save(const QString &name, const QImage &picture, const char *format, int quality = -1)
    {
        return write(name, Encoded(picture, format, quality));
    }
    static QByteArray Encoded(const QImage &picture, const char *format, int quality = -1)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, format, quality));
        return bytes;
    }
    // Turns the outcome into a string to compare. A picture that loads gives "(loaded)", which
    // matches no expected message, so an unexpected success fails the case. Exceptions of other
    // types pass through to the test.
    static QString MessageOf(const QString &fileName)
    {
        try {
            LoadPicture(fileName);
        } catch (const EditorError &error) {
            return error.message();
        }
        return QStringLiteral("(loaded)");
    }

    // Created anew for each test and removed with its files afterwards, so names can repeat
    // between tests.
    QTemporaryDir dir;
};

// Seven different colours, few enough for an indexed copy to hold each one exactly. That lets the
// bitmap test compare for equality.
const QImage Pattern = Grid({"WRrwKYCW", "KKKKWWWW", "CCYYRRrr", "WWWWWWWW"});

TEST_F(PictureLoaderTest, BitmapsLoadExactlyWhateverTheCaseOfTheExtension)
{
    for (const char *name : {"sheet.bmp", "SHEET.BMP", "Sheet.Bmp"}) {
        const QImage loaded = LoadPicture(save(name, Pattern, "BMP"));
        EXPECT_EQ(loaded.format(), QImage::Format_RGB32) << name;
        EXPECT_EQ(loaded, Pattern) << name;
    }
    // A 16-colour bitmap, like the built-in sheet, comes back in true colour.
    const QImage fourBit = Pattern.convertToFormat(QImage::Format_Indexed8);
    const QImage loaded = LoadPicture(save("indexed.bmp", fourBit, "BMP"));
    EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
    EXPECT_EQ(loaded, Pattern);
}

TEST_F(PictureLoaderTest, JpegPicturesLoadInTrueColour)
{
    // Flat 8 x 8 blocks survive JPEG's loss to within a few steps.
    QImage blocks(32, 16, QImage::Format_RGB32);
    blocks.fill(Qt::white);
    // Each temporary painter ends with its statement, so none is still active on the picture when
    // the next one starts or when it is encoded.
    QPainter(&blocks).fillRect(8, 0, 8, 8, Qt::black);
    QPainter(&blocks).fillRect(16, 8, 16, 8, QColor(255, 0, 0));
    for (const char *name : {"a.jpg", "b.JPEG"}) {
        const QImage loaded = LoadPicture(save(name, blocks, "JPEG", 100));
        ASSERT_EQ(loaded.size(), blocks.size()) << name;
        EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
        // One point in the white area, one in the black and two in the red, none of them on an
        // edge, where JPEG blurs the colours.
        for (const QPoint at : {QPoint(3, 3), QPoint(11, 4), QPoint(20, 12), QPoint(28, 10)}) {
            const QRgb got = loaded.pixel(at), want = blocks.pixel(at);
            // The three channel differences are added up: (251, 3, 2) for pure red is 4 + 3 + 2 =
            // 9 and passes.
            EXPECT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want))
                          + std::abs(qBlue(got) - qBlue(want)), 12)
                << name << " at " << at.x() << "," << at.y();
        }
    }
    // A grey JPEG too.
    const QImage grey = LoadPicture(save("grey.jpg", blocks.convertToFormat(QImage::Format_Grayscale8), "JPEG", 100));
    EXPECT_EQ(grey.format(), QImage::Format_RGB32);
    EXPECT_LE(qRed(grey.pixel(11, 4)), 4);
    EXPECT_GE(qRed(grey.pixel(3, 3)), 251);
}

TEST_F(PictureLoaderTest, IconsLoadOnWhite)
{
    // Needs an alpha channel: the left half is opaque black and the right half stays transparent,
    // so pixel (12,5) comes back white only if the loader puts white behind the icon.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter(&icon).fillRect(0, 0, 8, 16, Qt::black);
    const QImage loaded = LoadPicture(save("tool.ico", icon, "ICO"));
    EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
    ASSERT_EQ(loaded.size(), QSize(16, 16));
    EXPECT_EQ(loaded.pixel(2, 5), qRgb(0, 0, 0));
    EXPECT_EQ(loaded.pixel(12, 5), qRgb(255, 255, 255));
}

TEST_F(PictureLoaderTest, EveryFailureHasItsMessage)
{
    // A valid JPEG that the cases below cut short, once after its first 20 bytes and once 40 bytes
    // before its end.
    const QByteArray jpeg = Encoded(Grid({"WRrwKYCW", "KKKKWWWW"}).scaled(64, 48), "JPEG", 90);
    // The numbers come from libjpeg's own headers, so the expected texts follow the library the
    // test is built with.
    const QString jpegError = QStringLiteral("Erreur JPEG #%1");
    // The write() calls run while the table is built, so the files exist before the loop starts.
    // The content has to fit the extension: a good PNG named .bmp is refused. A dot in a folder's
    // name does not count as an extension. For cut.jpg, what libjpeg itself treats as a mere
    // warning has to come out as an error.
    const struct {
        QString fileName;
        QString message;
    } cases[] = {
        {"", "Extension de fichier graphique inconnue (.)"},
        {"sheet.png", "Extension de fichier graphique inconnue (.png)"},
        {"SHEET.TXT", "Extension de fichier graphique inconnue (.TXT)"},
        {"noextension", "Extension de fichier graphique inconnue (.)"},
        {"folder.bmp/sheet", "Extension de fichier graphique inconnue (.)"},
        {"missing.png", "Extension de fichier graphique inconnue (.png)"}, // the extension is looked at first
        {dir.filePath("missing.bmp"), "Impossible d'ouvrir le fichier " + dir.filePath("missing.bmp")},
        {write("bad.bmp", "BM this is no bitmap"), "Image bitmap incorrecte"},
        {write("png.bmp", Encoded(Pattern, "PNG")), "Image bitmap incorrecte"},
        {write("cut.bmp", Encoded(Pattern, "BMP").left(20)), "Image bitmap incorrecte"},
        {write("bad.ico", "no icon at all"), "Image icône incorrecte"},
        {write("drawing.wmf", QByteArray("\xd7\xcd\xc6\x9a", 4)), "MetaFichier incorrect"},
        {write("drawing.EMF", QByteArray(88, '\0')), "MetaFichier incorrect"},
        {write("empty.jpg", ""), jpegError.arg(JERR_INPUT_EMPTY)},
        {write("text.jpg", "plain text"), jpegError.arg(JERR_NO_SOI)},
        {write("header.jpg", jpeg.left(20)), jpegError.arg(JERR_NO_IMAGE)},
        {write("cut.jpg", jpeg.left(jpeg.size() - 40)), jpegError.arg(JWRN_JPEG_EOF)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf(c.fileName), c.message) << c.fileName.toStdString();
}

} // namespace
