#include "platform/widgets/WindowFont.h"

#include <QStringList>

QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    // The condensed face of DejaVu Sans comes closest to the narrow letters
    // the labels were measured in, so their texts fit beside their fields.
    font.setStretch(QFont::SemiCondensed);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont MemoFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(8);
    return font;
}
