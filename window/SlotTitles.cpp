/*
 * Reads each slot's track title from the current folder and shows it beside the slot in the combo
 * box's open list. ShowSlotTitles() stores the titles under a role of their own; the delegate adds
 * them when the open list is drawn, and OpenListText() builds the same text to measure the width
 * needed.
 */
#include "window/SlotTitles.h"

#include "platform/LineBuffer.h"
#include "track/TrackFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int TitleRole = Qt::UserRole + 1;

// Draws an entry as its name and, where there is one, its title.
class SlotTitleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString title = index.data(TitleRole).toString();
        if (!title.isEmpty())
            option->text += QStringLiteral("   ") + title;
    }
};

// A title as one short line: control characters become blanks.
QString ShownTitle(const QString &title)
{
    // A title of 40 characters is cut to 32 and gets the dots, 35 in all.
    QString shown = title.left(SlotTitleLength);
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    if (title.size() > SlotTitleLength)
        shown += QStringLiteral("...");
    return shown;
}

} // namespace

QString UnreadableSlotMark()
{
    return QStringLiteral("(illisible)");
}

std::optional<QString> SlotTitle(const QString &slot)
{
    const QFileInfo file(TrackFileName(slot));
    // A link to a missing file does not exist for QFileInfo, yet the slot is not empty: it passes
    // here and gets the mark below.
    if (!file.exists() && !file.isSymLink())
        return std::nullopt;
    // Only a regular file is read: a pipe would wait for a writer.
    if (!file.isFile())
        return UnreadableSlotMark();
    try {
        LineBuffer buffer;
        const QString title = ReadTrack(slot, buffer).title;
        // The quotes set an untitled track apart from a slot with no file, which shows nothing.
        return title.isEmpty() ? QStringLiteral("\"\"") : ShownTitle(title);
    } catch (const std::exception &) {
        return UnreadableSlotMark();
    }
}

void ShowSlotTitles(QComboBox *list)
{
    if (!dynamic_cast<SlotTitleDelegate *>(list->itemDelegate()))
        list->setItemDelegate(new SlotTitleDelegate(list));
    // A slot whose file has gone gets an empty string, which wipes its earlier title.
    for (int i = 0; i < list->count(); ++i)
        list->setItemData(i, SlotTitle(list->itemText(i)).value_or(QString()), TitleRole);
    int widest = list->width();
    const QFontMetrics metrics(list->view()->font());
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(OpenListText(list, i)) + 40);
    list->view()->setMinimumWidth(widest);
}

QString OpenListText(const QComboBox *list, int index)
{
    const QString title = list->itemData(index, TitleRole).toString();
    return title.isEmpty() ? list->itemText(index) : list->itemText(index) + QStringLiteral("   ") + title;
}
