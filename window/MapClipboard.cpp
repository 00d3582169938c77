/*
 * Turns a block of cells into clipboard data and back. CellsMimeData gathers the three forms, with
 * CellsPng making the picture. CellsFromMimeData reads only our type or text, so a picture alone
 * ends in NoBlock.
 */
#include "window/MapClipboard.h"

#include "platform/EditorError.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

EditorError NoBlock()
{
    return EditorError(QStringLiteral("Le presse-papiers ne contient pas de bloc de cases"));
}

} // namespace

QByteArray CellsPng(const CellBlock &block, const QImage &sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(BlockPicture(block, sheet));
    return bytes;
}

std::unique_ptr<QMimeData> CellsMimeData(const CellBlock &block, const QImage &sheet)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(CellsMimeType), CellsBytes(block));
    data->setData(QString::fromLatin1(PngMimeType), CellsPng(block, sheet));
    data->setText(CellsText(block));
    return data;
}

CellBlock CellsFromMimeData(const QMimeData *data)
{
    if (!data)
        throw NoBlock();
    const QString ours = QString::fromLatin1(CellsMimeType);
    // The first form present decides alone: if CellsFromBytes throws on our type, the text is not
    // tried.
    if (data->hasFormat(ours))
        return CellsFromBytes(data->data(ours));
    if (data->hasText())
        return CellsFromText(data->text());
    throw NoBlock();
}
