#pragma once

#include "track/CellBlockCodec.h"
#include "window/CellBlock.h"

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <memory>

// A block of cells on the system clipboard, in three forms: our own type
// (CellsBytes), a picture (PNG, 8 pixels a cell, in colour) and plain text
// (CellsText). A paste takes our own type first, then plain text in that
// same form; anything else, and any malformed block, is refused with an
// EditorError whose French message says what is wrong.

inline constexpr char CellsMimeType[] = "application/x-vellomar-cells";
inline constexpr char PngMimeType[] = "image/png";

QByteArray CellsPng(const CellBlock &block, const QImage &sheet);

// The three forms of a block.
std::unique_ptr<QMimeData> CellsMimeData(const CellBlock &block, const QImage &sheet);

// The block a clipboard holds (our type first, then plain text).
CellBlock CellsFromMimeData(const QMimeData *data);
