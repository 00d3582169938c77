// The hidden sprite listing tool: "charger une image" replaces the tile
// sheet by a picture file, "transphormer l'image" lists the sheet as
// calculator sprites into the text buffer.
#include "window/mm.h"

#include "platform/EditorError.h"
#include "tools/PictureLimit.h"
#include "tools/PictureLoader.h"
#include "tools/SpriteListing.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The dialog keeps the name last chosen in it, as its property FileName.
constexpr char FileNameProperty[] = "FileName";
constexpr int PreviewSize = 160;

const QStringList PictureFilters{
    QStringLiteral("Tout (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
    QStringLiteral("Fichier image JPEG (*.jpg)"),
    QStringLiteral("Fichier image JPEG (*.jpeg)"),
    QStringLiteral("Bitmaps (*.bmp)"),
    QStringLiteral("Icônes (*.ico)"),
    QStringLiteral("MétaFichiers améliorés (*.emf)"),
    QStringLiteral("MetaFichiers (*.wmf)"),
};

// Shows the picture of the file under the cursor of the dialog, scaled down
// to fit, or nothing for a file that does not load. The header is read
// first: a file whose size cannot be read, or is over the picture limit, is
// not decoded at all.
void ShowPreview(QLabel *preview, const QString &fileName)
{
    const std::optional<QSize> size = PictureSize(fileName);
    if (!size || !WithinPictureLimit(size->width(), size->height())) {
        preview->clear();
        return;
    }
    QImage picture;
    try {
        picture = LoadPicture(fileName);
    } catch (const EditorError &) {
        preview->clear();
        return;
    }
    if (picture.width() > PreviewSize || picture.height() > PreviewSize)
        picture = picture.scaled(PreviewSize, PreviewSize, Qt::KeepAspectRatio);
    preview->setPixmap(QPixmap::fromImage(picture));
}

// The picture-open dialog: Qt's own file dialog with a preview pane to the
// right, no title, folder or default extension of its own.
QFileDialog *MakePictureDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(PictureFilters);
    dialog->setProperty(FileNameProperty, QString());

    auto *preview = new QLabel(dialog);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(PreviewSize, PreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    QObject::connect(dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString &path) { ShowPreview(preview, path); });
    return dialog;
}

} // namespace

void TForm1::Button1Click(QObject *)
{
    if (!OpenPictureDialog1)
        OpenPictureDialog1 = MakePictureDialog(this);
    const QString last = OpenPictureDialog1->property(FileNameProperty).toString();
    if (!last.isEmpty())
        OpenPictureDialog1->selectFile(last);
    OpenPictureDialog1->selectNameFilter(PictureFilters.first());

    // A cancelled dialog leaves the name chosen the time before.
    if (OpenPictureDialog1->exec() == QDialog::Accepted && !OpenPictureDialog1->selectedFiles().isEmpty())
        OpenPictureDialog1->setProperty(FileNameProperty, OpenPictureDialog1->selectedFiles().first());
    const QString fileName = OpenPictureDialog1->property(FileNameProperty).toString();

    // Loaded whole first: a picture that fails leaves palette and sheet as they were.
    const QImage picture = LoadPicture(fileName);
    ShowPalette(picture, false);
    TileSheet = picture;
    Image3->update();
}

void TForm1::Button2Click(QObject *)
{
    // Read from the sheet itself, so the palette's marks never reach the listing.
    ListSprites(TileSheet, MemoBuffer);
}
