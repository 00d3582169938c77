// The hidden tool buttons through the window: "charger une image" with the
// picture-open dialog answered by the test, "transphormer l'image" into the
// text buffer.
#include "FormFixture.h"
#include "PictureDialog.h"

#include "tests/tools/PictureBytes.h"
#include "tools/SpriteListing.h"
#include "track/TileSheet.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <functional>

#include <jpeglib.h>
#include <jerror.h>

namespace {

using ToolsTest = FolderFixture;

using PictureDialog::Cancel;
using PictureDialog::Choose;

// A sheet-sized picture: black left half, white right half, one red tile.
QImage TwoToneSheet()
{
    // RGB32 is the format the loaded sheet is later compared in, so plain QImage equality works
    // with no conversion on this side.
    QImage sheet(SheetSize, SheetSize, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.fillRect(0, 0, 64, 128, Qt::black);
    // The red square starts at x = 64, so with tiles 8 pixels wide it is tile 64 / 8 = 8 of the
    // first row, the index the listing check uses.
    painter.fillRect(64, 0, 8, 8, QColor(255, 0, 0));
    return sheet;
}

TEST_F(ToolsTest, TheChosenPictureBecomesSheetAndPalette)
{
    const QImage sheet = TwoToneSheet();
    ASSERT_TRUE(sheet.save(path("two tone.bmp")));
    // click() works on a hidden button as long as it is enabled, which is how these tests reach
    // it.
    EXPECT_FALSE(form->Button1->isVisible());

    QStringList filters;
    // Starts as true so that the check below also fails if the answer never runs.
    bool native = true;
    QImage previewed;
    // The answer is registered before the click, because the checks straight after click() expect
    // the whole dialog to have run by then.
    PictureDialog::Answer([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        // The selected filter goes in front of the list, so the expected list names the first
        // filter twice.
        filters.prepend(dialog->selectedNameFilter());
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        // Highlights the file without choosing it, which is what drives the preview. If the
        // preview label is missing or hidden, previewed stays null and the comparison with the
        // sheet fails.
        emit dialog->currentChanged(path("two tone.bmp"));
        if (auto *preview = dialog->findChild<QLabel *>("preview"); preview && preview->isVisible())
            previewed = preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        // This line edit belongs to Qt's own dialog, so the step depends on the native one being
        // switched off.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path("two tone.bmp"));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    form->Button1->click();

    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_FALSE(native);
    EXPECT_EQ(filters, (QStringList{"Tout (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)",
                                    "Tout (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)", "Fichier image JPEG (*.jpg)",
                                    "Fichier image JPEG (*.jpeg)", "Bitmaps (*.bmp)", "Icônes (*.ico)",
                                    "MétaFichiers améliorés (*.emf)", "MetaFichiers (*.wmf)"}));
    EXPECT_EQ(previewed, sheet);

    EXPECT_EQ(form->TileSheet, sheet);
    EXPECT_EQ(form->TileSheet.format(), QImage::Format_RGB32);
    // Compares addresses: Image3 must point at the form's own sheet, not at a copy that a later
    // load would leave behind.
    EXPECT_EQ(form->Image3->picture(), &form->TileSheet);
    // The palette shows it unmarked, each sheet pixel as 2 x 2 screen pixels.
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(256, 256));
    // The points are opposite corners of the black half and of the red tile, the white pixel just
    // right of that tile, and the last pixel. Offsets 0 and 1 test both ends of each doubled
    // pixel: sheet pixel (71,7) must fill (142,14) and (143,15).
    for (const QPoint sheetPixel : {QPoint(0, 0), QPoint(63, 127), QPoint(64, 0), QPoint(71, 7), QPoint(72, 7),
                                    QPoint(127, 127)})
        for (const QPoint offset : {QPoint(0, 0), QPoint(1, 1)})
            EXPECT_EQ(shown.pixel(sheetPixel * 2 + offset), sheet.pixel(sheetPixel))
                << sheetPixel.x() << "," << sheetPixel.y();

    // The listing now follows the loaded sheet: tile 8 is the red one.
    form->Button2->click();
    EXPECT_EQ(form->MemoBuffer.line(0 * 9 + 1), "     .db %11111111");
    EXPECT_EQ(form->MemoBuffer.line(8 * 9 + 1), "     .db %00000000");
}

TEST_F(ToolsTest, FailuresChangeNothingAndCancelTakesTheLastName)
{
    const QImage builtIn = form->TileSheet;
    const QImage palette = form->PalettePicture;
    // Compares with copies taken before the first click, so one call covers both the sheet and the
    // marked palette picture.
    const auto unchanged = [&] { return form->TileSheet == builtIn && form->PalettePicture == palette; };

    // A cancelled dialog does not end the action: it goes on with the last chosen name. With none
    // yet the extension is empty, so the message shows just the dot.
    Cancel(); // before any file was ever chosen
    form->Button1->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Extension de fichier graphique inconnue (.)");
    EXPECT_TRUE(unchanged());

    QFile bad(path("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // These 16 bytes carry the BM signature but are fewer than the 18 that ReadLayout needs.
    bad.write("BM but no bitmap");
    bad.close();
    Choose(path("bad.bmp"));
    form->Button1->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Image bitmap incorrecte.");
    EXPECT_TRUE(unchanged());

    Choose(path("gone.jpg"));
    form->Button1->click();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, "Impossible d'ouvrir le fichier " + path("gone.jpg") + ".");
    EXPECT_TRUE(unchanged());

    // A picture smaller than the sheet is taken at its size.
    QImage small(16, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(path("small.bmp")));
    Choose(path("small.bmp"));
    form->Button1->click();
    // The count is still three, so the smaller picture raised no message.
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(form->TileSheet, small);
    EXPECT_EQ(form->PalettePicture, small);

    // Cancelling now loads the same file again, as it is on disk now; the
    // dialog opens on that name.
    small.fill(Qt::black);
    // The same name now holds black instead of white, so the last comparison passes only if the
    // file is read again.
    ASSERT_TRUE(small.save(path("small.bmp")));
    QString offered;
    PictureDialog::Answer([&](QFileDialog *dialog) {
        offered = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    form->Button1->click();
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(offered, path("small.bmp"));
    EXPECT_EQ(form->TileSheet, small);
}

TEST_F(ToolsTest, ListingReadsTheSheetNotThePalettesMarks)
{
    // A leftover line, so that the exact line count below shows the button replaces the buffer's
    // contents instead of appending.
    form->MemoBuffer.add(QStringLiteral("left from an earlier use"));
    form->Button2->click();
    const QStringList first = form->MemoBuffer.lines();
    // 256 tiles of nine lines each make 2304. It is an ASSERT because first[0] is read next.
    ASSERT_EQ(first.size(), 2304);
    EXPECT_EQ(first[0], ";(0,0)");

    // Marks on the palette: both selections moved and drawn.
    const QImage before = form->PalettePicture;
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(form->Image1, Qt::RightButton, {}, QPoint(20, 180));
    // Guards the test itself: if the clicks drew no marks, the equal listings below would prove
    // nothing.
    ASSERT_NE(form->PalettePicture, before);

    form->Button2->click();
    EXPECT_EQ(form->MemoBuffer.lines(), first);
}

// Writes the bytes as a file of the test's folder.
QString WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // ASSERT needs a function returning void, so this one uses EXPECT. The file closes when it
    // goes out of scope, which flushes the bytes before the dialog's code opens it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return fileName;
}

TEST_F(ToolsTest, RefusedPicturesLeaveSheetAndPaletteAsTheyWere)
{
    const QImage sheet = TwoToneSheet();
    ASSERT_TRUE(sheet.save(path("good.bmp")));
    Choose(path("good.bmp"));
    form->Button1->click();
    ASSERT_TRUE(boxes.empty());
    ASSERT_EQ(form->TileSheet, sheet);
    const QImage shown = form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Screen pixel (10,10) is sheet pixel (5,5), black, and (130,2) is (65,1), red. This shows
    // that the reference grab holds the loaded picture.
    ASSERT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0));
    ASSERT_EQ(shown.pixel(130, 2), qRgb(255, 0, 0));

    const QByteArray bmp = Encoded(sheet, "BMP");
    QByteArray offsetOutside = bmp;
    // Bytes 10 to 13 hold the offset of the pixel data, which now points 16 bytes past the end of
    // the file.
    Patch32(offsetOutside, 10, quint32(bmp.size() + 16));
    // The first pair asks for a run of 5 pixels in a row 4 wide. The pair after it is a proper end
    // mark, so the run is the only thing wrong.
    const QByteArray runPastRow = Bmp({.width = 4, .height = 1, .bits = 8, .compression = 1,
                                       .palette = GridPalette(), .coloursUsed = 8,
                                       .pixels = QByteArray("\x05\x02\x00\x01", 4)});
    const QByteArray icon = Encoded(QImage(16, 16, QImage::Format_ARGB32), "ICO");
    const QString jpegError = QStringLiteral("Erreur JPEG #%1.");
    // The 54 bytes of header.bmp end where the 14-byte and 40-byte headers do, leaving no pixels.
    // An oversized bitmap is reported with the libjpeg error number too, as one message serves
    // both formats.
    const struct {
        const char *name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"cut.bmp", bmp.left(bmp.size() / 2), "Image bitmap incorrecte."},
        {"header.bmp", bmp.left(54), "Image bitmap incorrecte."},
        {"offset.bmp", offsetOutside, "Image bitmap incorrecte."},
        {"runs.bmp", runPastRow, "Image bitmap incorrecte."},
        {"huge.bmp", Bmp({.width = 65500, .height = 65500}), jpegError.arg(JERR_IMAGE_TOO_BIG)},
        {"cut.ico", icon.left(icon.size() - 8), "Image icône incorrecte."},
        {"scan.jpg", CutInScanWithEndMarker(BusyJpeg()), jpegError.arg(JWRN_HIT_MARKER)},
        {"huge.jpg", JpegClaiming(65500, 65500, 632), jpegError.arg(JERR_IMAGE_TOO_BIG)},
    };
    for (const auto &c : cases) {
        const size_t before = boxes.size();
        Choose(WriteFile(path(c.name), c.bytes));
        form->Button1->click();
        // Each case must add exactly one box. The ASSERT also keeps back() from reading the
        // message of an earlier case.
        ASSERT_EQ(boxes.size(), before + 1) << c.name;
        EXPECT_EQ(boxes.back().text, c.message) << c.name;
        EXPECT_EQ(form->TileSheet, sheet) << c.name;
        EXPECT_EQ(form->PalettePicture, sheet) << c.name;
        EXPECT_EQ(form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32), shown) << c.name;
    }
}

TEST_F(ToolsTest, PreviewShowsOnlyPicturesThatLoadWithinTheLimit)
{
    const QString good = path("good.bmp");
    ASSERT_TRUE(TwoToneSheet().save(good));
    const QString hugeJpeg = WriteFile(path("huge.jpg"), JpegClaiming(65500, 65500, 632));
    const QString hugeBmp = WriteFile(path("huge.bmp"), Bmp({.width = 20000, .height = 20000}));
    const QByteArray bmp = Encoded(TwoToneSheet(), "BMP");
    // The headers are whole and still state the full size, so only decoding the pixels can show
    // that the end is missing.
    const QString cut = WriteFile(path("cut.bmp"), bmp.left(bmp.size() - 100));

    QStringList shown;
    PictureDialog::Answer([&](QFileDialog *dialog) {
        auto *preview = dialog->findChild<QLabel *>("preview");
        // The good picture comes before each refused one, so a "-" means that the preview was
        // cleared, not that it had never been filled.
        for (const QString &file : {good, hugeJpeg, good, hugeBmp, good, cut}) {
            emit dialog->currentChanged(file);
            shown.append(preview && !preview->pixmap().isNull() ? QFileInfo(file).fileName() : QString("-"));
        }
        dialog->reject();
    });
    form->Button1->click();
    EXPECT_EQ(shown, (QStringList{"good.bmp", "-", "good.bmp", "-", "good.bmp", "-"}));
}

} // namespace
