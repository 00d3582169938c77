#pragma once

#include "track/TrackMap.h"
#include "track/TrackValues.h"
#include "window/CellChanges.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

// The track's texts that the history keeps: the 33 numbers in file order,
// then the title.
inline constexpr int TrackTextCount = NumberCount + 1;
inline constexpr int TitleText = NumberCount;

// What the history's commands change, and nothing else of the window: the
// map and its picture (drawn from the sheet), the track's field texts and
// the cursor readout. Texts and numbers are set through the fields, so their
// change events run as for any other setting.
struct TrackTarget {
    TrackMap &map;
    QImage &picture;
    const QImage &sheet;
    // The picture changed in this area: the window shows it.
    std::function<void(const QRect &)> repaint;
    // A field's text, counted as TrackTextCount counts them.
    std::function<QString(int field)> text;
    std::function<void(int field, const QString &text)> setText;
    // A number set as the program sets it: limited to the field's range.
    std::function<void(int index, int64_t value)> setNumber;
    std::function<QString()> readout;
    std::function<void(const QString &)> setReadout;
    // Runs `change`, which sets many fields, with what the window draws from
    // the fields drawn once at its end rather than at each field's change.
    std::function<void(const std::function<void()> &change)> fieldsAtOnce = {};
    // Drawings of the whole map (a load's, the test drive's): a change made
    // before the last of them brings back no blank cells.
    int wholeMapDrawings = 0;

    void setFieldsAtOnce(const std::function<void()> &change)
    {
        if (fieldsAtOnce)
            fieldsAtOnce(change);
        else
            change();
    }

    // Puts the cells back (or forward) and shows what was drawn.
    void applyCells(const CellChanges &cells, bool forward, bool blanks)
    {
        for (const QRect &drawn : cells.apply(forward, blanks, map, picture, sheet))
            repaint(drawn);
    }
};
