/*
 * Converts a block of cells to and from two clipboard forms: binary, with width, height and codes
 * as little-endian 32-bit numbers, and text, with three characters a code and one line a row. Both
 * hold the codes row by row. The readers check the total size first, then the shape, then each
 * code, and raise EditorError at the first fault, so a caller never gets a partial block. The
 * writers check nothing and take the block as it is.
 */
#include "track/CellBlockCodec.h"

#include "platform/EditorError.h"
#include "track/TrackFile.h"

#include <QStringList>
#include <QtEndian>

namespace {

constexpr int CodeWidth = 3;
// Width and height, four bytes each, ahead of the codes.
constexpr int HeaderBytes = 8;

EditorError TooLarge(qsizetype size)
{
    return EditorError(QStringLiteral("Le presse-papiers est trop volumineux pour un bloc de cases "
                                      "(%1 octets, au plus %2)")
                           .arg(size)
                           .arg(ClipboardSizeLimit));
}

EditorError Malformed(const QString &what)
{
    return EditorError(QStringLiteral("Bloc de cases incorrect : %1").arg(what));
}

void CheckSize(qsizetype size)
{
    if (size > ClipboardSizeLimit)
        throw TooLarge(size);
}

// Must run before the dimensions are multiplied or narrowed to int: the limits here keep both
// steps in range.
void CheckDimensions(qint64 width, qint64 height)
{
    if (width < 1 || height < 1)
        throw Malformed(QStringLiteral("bloc vide (%1 × %2)").arg(width).arg(height));
    if (width > MaxBlockWidth || height > MaxBlockHeight)
        throw Malformed(QStringLiteral("%1 × %2 cases, au plus %3 × %4")
                            .arg(width)
                            .arg(height)
                            .arg(MaxBlockWidth)
                            .arg(MaxBlockHeight));
}

// Row and column arrive counted from 0 and are shown counted from 1.
void CheckCode(qint64 code, int row, int column)
{
    if (code < 0 || code > 255)
        throw Malformed(QStringLiteral("le code %1 n'est pas dans 0…255 (ligne %2, case %3)")
                            .arg(code)
                            .arg(row + 1)
                            .arg(column + 1));
}

// One code of a text row: blanks, then digits only ("017", " 17", "  5");
// a minus sign is read as the code it gives, which then is out of range.
qint64 TextCode(QStringView field, int row, int column)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    const bool negative = i < field.size() && field[i] == u'-';
    const QStringView digits = field.mid(i + (negative ? 1 : 0));
    // Starting from "not empty" refuses a field of blanks alone or a lone minus sign. A blank
    // after a digit is refused as well, since only leading ones were skipped: "5  " is no code.
    bool digitsOnly = !digits.isEmpty();
    for (QChar c : digits)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (!digitsOnly)
        throw Malformed(QStringLiteral("« %1 » n'est pas un code (ligne %2, case %3)")
                            .arg(field.toString())
                            .arg(row + 1)
                            .arg(column + 1));
    // The caller passes fields of at most three characters, so the conversion cannot overflow. "
    // -5" gives -5, which CheckCode then refuses.
    const qint64 value = digits.toLongLong();
    return negative ? -value : value;
}

} // namespace

QByteArray CellsBytes(const CellBlock &block)
{
    // Four bytes a code after the header: a block of 3 by 2 cells takes 8 + 6 * 4 = 32 bytes.
    QByteArray bytes(HeaderBytes + qsizetype(block.codes.size()) * 4, '\0');
    char *at = bytes.data();
    qToLittleEndian<qint32>(block.width, at);
    qToLittleEndian<qint32>(block.height, at + 4);
    for (size_t i = 0; i < block.codes.size(); ++i)
        qToLittleEndian<qint32>(block.codes[i], at + HeaderBytes + 4 * i);
    return bytes;
}

QString CellsText(const CellBlock &block)
{
    QString text;
    // The extra 1 is each row's line break: 3 by 2 cells reserve 2 * (3 * 3 + 1) = 20 characters.
    text.reserve(block.height * (block.width * CodeWidth + 1));
    for (int row = 0; row < block.height; ++row) {
        for (int column = 0; column < block.width; ++column)
            text += CodeField(block.at(column, row));
        text += u'\n';
    }
    return text;
}

CellBlock CellsFromBytes(const QByteArray &bytes)
{
    CheckSize(bytes.size());
    // Without these eight bytes the two reads below would run past the end of the data.
    if (bytes.size() < HeaderBytes)
        throw Malformed(QStringLiteral("%1 octets, trop peu pour une largeur et une hauteur").arg(bytes.size()));
    const char *at = bytes.constData();
    const qint64 width = qFromLittleEndian<qint32>(at);
    const qint64 height = qFromLittleEndian<qint32>(at + 4);
    CheckDimensions(width, height);
    const qint64 expected = HeaderBytes + width * height * 4;
    // The length must match exactly, so trailing bytes are refused just like missing ones, and the
    // loop below can read each code without a check of its own.
    if (bytes.size() != expected)
        throw Malformed(QStringLiteral("%1 octets au lieu de %2 pour %3 × %4 cases")
                            .arg(bytes.size())
                            .arg(expected)
                            .arg(width)
                            .arg(height));
    CellBlock block{int(width), int(height), {}};
    block.codes.reserve(size_t(width * height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const qint32 code = qFromLittleEndian<qint32>(at + HeaderBytes + 4 * (row * width + column));
            CheckCode(code, row, column);
            block.codes.push_back(code);
        }
    return block;
}

CellBlock CellsFromText(const QString &text)
{
    CheckSize(text.size());
    QString lines = text;
    // The pairs go first: replacing lone carriage returns before them would turn each pair into
    // two line breaks and add an empty row.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList rows = lines.split(u'\n');
    // A final line break ends the last row; it begins none.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    // Empty text splits into one empty row, which was just removed, leaving no rows; a single line
    // break leaves one empty row. Both end here.
    if (rows.isEmpty() || rows.first().isEmpty())
        throw Malformed(QStringLiteral("bloc vide"));
    // The first row sets the width for all: 12 characters make 4 cells. Only one final empty row
    // was dropped, so a second one fails the length comparison below.
    const qsizetype length = rows.first().size();
    if (length % CodeWidth != 0)
        throw Malformed(QStringLiteral("la ligne 1 compte %1 caractères, pas un multiple de 3").arg(length));
    for (qsizetype row = 0; row < rows.size(); ++row)
        if (rows[row].size() != length)
            throw Malformed(QStringLiteral("la ligne %1 compte %2 caractères, la ligne 1 %3")
                                .arg(row + 1)
                                .arg(rows[row].size())
                                .arg(length));
    CheckDimensions(length / CodeWidth, rows.size());
    CellBlock block{int(length / CodeWidth), int(rows.size()), {}};
    block.codes.reserve(size_t(block.width) * size_t(block.height));
    for (int row = 0; row < block.height; ++row)
        for (int column = 0; column < block.width; ++column) {
            // Every row is known to have the same length, a multiple of three, so each slice is a
            // full field: column 2 takes characters 6 to 8.
            const qint64 code = TextCode(QStringView(rows[row]).mid(column * CodeWidth, CodeWidth), row, column);
            CheckCode(code, row, column);
            block.codes.push_back(int32_t(code));
        }
    return block;
}
