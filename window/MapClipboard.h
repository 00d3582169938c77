#pragma once

#include "window/CellBlock.h"

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <memory>

// A block of cells on the system clipboard, in three forms: our own type
// (width, height and the codes, each a 32-bit little-endian integer), a
// picture (PNG, 8 pixels a cell, in colour) and plain text (one line a row,
// each code in the track file's three characters). A paste takes our own
// type first, then plain text in that same form; anything else, and any
// malformed block, is refused with an EditorError whose French message says
// what is wrong.

inline constexpr char CellsMimeType[] = "application/x-vellomar-cells";
inline constexpr char PngMimeType[] = "image/png";

// Far more than the largest block in either form (the whole map as text is
// some 6 KB): a clipboard over this is refused before it is read.
inline constexpr qsizetype ClipboardSizeLimit = 64 * 1024;

QByteArray CellsBytes(const CellBlock &block);
QString CellsText(const CellBlock &block);
QByteArray CellsPng(const CellBlock &block, const QImage &sheet);

// The three forms of a block.
std::unique_ptr<QMimeData> CellsMimeData(const CellBlock &block, const QImage &sheet);

// Read back; each raises EditorError for a malformed block.
CellBlock CellsFromBytes(const QByteArray &bytes);
CellBlock CellsFromText(const QString &text);
// The block a clipboard holds (our type first, then plain text).
CellBlock CellsFromMimeData(const QMimeData *data);
