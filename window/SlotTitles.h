#pragma once

#include <QString>

#include <optional>

class QComboBox;

// The slot list's open list shows, beside each slot whose track file lies in
// the current folder, the track's title, and marks a slot whose file cannot
// be read; the closed list shows the slot's name alone, as before.

// What the open list shows beside a slot: its track's title (at most
// SlotTitleLength characters), the mark of a file that cannot be read, or
// nothing when the current folder holds no track file of the slot.
inline constexpr int SlotTitleLength = 32;
std::optional<QString> SlotTitle(const QString &slot);
QString UnreadableSlotMark();

// Reads the titles of every slot of the list anew and shows them in its
// open list, which grows wide enough for them.
void ShowSlotTitles(QComboBox *list);

// The text of the list's entry as its open list shows it.
QString OpenListText(const QComboBox *list, int index);
