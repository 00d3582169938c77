#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Integer conversion of text, shared by the spin fields and the track file:
// leading blanks only, then either an optional sign and decimal digits or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" (no sign; 80000000 and
// up stand for negatives). Nothing may follow; the value must fit 32 bits.
std::optional<int32_t> TryStrToInt(QStringView text) noexcept;

// As TryStrToInt, but a failure raises EditorError with
// "'<text>' n'est pas une valeur entière correcte".
int32_t StrToInt(const QString &text);
