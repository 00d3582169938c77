#pragma once

// A window whose map holds a pattern of codes, with the map's selection,
// clipboard and zoom at hand through real mouse and key events.
#include "MapFixture.h"

#include "window/CellBlock.h"
#include "window/MapMarks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWheelEvent>

#include <functional>

class SelectFixture : public MapFixture {
protected:
    // Every cell's code from `code`, as a track that comes in (one step).
    void loadCodes(const std::function<int32_t(int column, int row)> &code)
    {
        LoadedTrack track{QString(), {}, form->Edit_name->text(), form->ReadTrackNumbers()};
        for (int row = 0; row < TrackMap::Rows; ++row)
            for (int column = 0; column < TrackMap::Columns; ++column)
                track.codes[TrackMap::CellIndex(column, row)] = code(column, row);
        form->ApplyTrack(track, std::nullopt);
    }
    // A code for each cell, different for neighbours and never 0.
    static int32_t Pattern(int column, int row) { return 1 + (column + 7 * row) % 200; }

    void selectMode(bool on)
    {
        if (form->CB_select->isChecked() != on)
            clickWidget(form->CB_select);
        ASSERT_EQ(form->CB_select->isChecked(), on);
    }

    // Positions in the map control at the present zoom: a pixel inside the
    // cell (the middle of its shown square).
    QPoint shownCell(int column, int row) const
    {
        return form->Zoom.viewRect(QRect(column * 8, row * 8, 8, 8)).center();
    }
    void pressAt(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        WindowMouse::Press(form->Image2, button, at, keys);
    }
    void releaseAt(Qt::MouseButton button, QPoint at) { WindowMouse::Release(form->Image2, button, at); }
    // A left drag between two control positions, through a point between.
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        pressAt(button, from);
        move((from + to) / 2);
        move(to);
        releaseAt(button, to);
    }
    void dragCells(QPoint from, QPoint to) { drag(shownCell(from.x(), from.y()), shownCell(to.x(), to.y())); }

    void wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers keys = {})
    {
        const QPointF local = WindowMouse::InWindow(form->Image2, at);
        QWheelEvent event(local, form->windowHandle()->mapToGlobal(local), QPoint(), angle, Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(form->windowHandle(), &event);
    }

    // The map control's pixels on the screen (the marks over it included).
    QImage screen() const { return shown().screen; }

    static QClipboard *clipboard() { return QGuiApplication::clipboard(); }
    // The codes of a rectangle of cells.
    CellBlock codesOf(const QRect &cells) const { return BlockOf(form->TrackMap, cells); }
    int steps() const { return form->History->stack()->count(); }
};
