#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the track files. One-to-one on all 256 bytes:
// the five bytes the code page leaves undefined map to the control characters
// of the same number, so any byte read is written back unchanged.
QString DecodeCp1252(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray EncodeCp1252(QStringView text);
bool IsCp1252(QChar c) noexcept;
