#include "platform/widgets/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// The families asked for, less those not installed (all of them when none
// is). Qt would otherwise look up a replacement for each missing family, by
// script, before it tries the next one: a sort of every font on the system
// that costs the window's start far more than this look at the family list.
// (QFontDatabase::hasFamily would resolve aliases, nearly as costly.)
QStringList InstalledOf(const QStringList &families)
{
    const QStringList present = QFontDatabase::families();
    QStringList installed;
    for (const QString &family : families)
        if (present.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    return installed.isEmpty() ? families : installed;
}

} // namespace

QFont WindowFont()
{
    QFont font;
    font.setFamilies(InstalledOf({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")}));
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
    font.setFamilies(InstalledOf({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}));
    font.setPixelSize(8);
    return font;
}
