#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// Decodes an icon file (".ico") into true colour (Format_RGB32), its
// transparent parts white. Qt's icon reader draws the picture, once every
// image of the file has been checked against what its headers claim: the
// directory inside the file, each image inside the file, a bitmap image
// holding its palette, colour pixels and mask in full, a PNG image with its
// header.
//
// Raises EditorError "Image icône incorrecte" for anything else, and
// libjpeg's "image too big" error, before anything is allocated, for an
// image whose header claims more than the picture limit.
QImage DecodeIcon(const QByteArray &bytes);

// The size of an icon's first image as its directory gives it, from the
// first bytes of the file (22 are enough); nothing when they are no icon
// directory.
std::optional<QSize> IconSize(const QByteArray &head);
