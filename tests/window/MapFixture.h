#pragma once

// A window in a fresh folder with the map's mouse and the history's keys at
// hand: presses (with modifier keys), drags and palette choices go through
// the window as a real mouse's do, the keys through the window to whatever
// has the focus.
#include "FormFixture.h"
#include "test_paint_mouse.h"

#include "track/TileSheet.h"

#include <QPaintEvent>

class MapFixture : public FolderFixture {
protected:
    void choose(Qt::MouseButton button, int column, int row)
    {
        const QPoint at(column * 16 + 9, row * 16 + 9);
        WindowMouse::Press(form->Image1, button, at);
        WindowMouse::Release(form->Image1, button, at);
    }

    static QPoint inCell(int column, int row) { return {column * 8 + 3, row * 8 + 4}; }
    void press(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        WindowMouse::Press(form->Image2, button, at, keys);
    }
    void move(QPoint at) { WindowMouse::Move(form->Image2, at); }
    void release(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        WindowMouse::Release(form->Image2, button, at, keys);
    }
    void clickCell(Qt::MouseButton button, int column, int row, Qt::KeyboardModifiers keys = {})
    {
        press(button, inCell(column, row), keys);
        release(button, inCell(column, row), keys);
    }
    // A press on the first cell, a move through each further one, a release.
    void stroke(Qt::MouseButton button, const std::vector<QPoint> &cells)
    {
        press(button, inCell(cells.front().x(), cells.front().y()));
        for (const QPoint &cell : cells)
            move(inCell(cell.x(), cell.y()));
        release(button, inCell(cells.back().x(), cells.back().y()));
    }
    void clickWidget(QWidget *widget) { WindowMouse::Click(widget, QPoint(7, widget->height() / 2)); }

    void key(Qt::Key key, Qt::KeyboardModifiers keys) { QTest::keyClick(form->windowHandle(), key, keys); }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { key(Qt::Key_Y, Qt::ControlModifier); }
    void redoShifted() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    // The map and its picture, and what the screen shows in their place.
    struct Shown {
        ::TrackMap map;
        QImage picture;
        QImage screen;
        bool operator==(const Shown &other) const
        {
            return map == other.map && picture == other.picture && screen == other.screen;
        }
    };
    Shown shown() const
    {
        QImage screen = form->grab(form->Image2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        return {form->TrackMap, form->MapPicture, screen};
    }
    // A fresh picture of exactly these codes, every cell drawn.
    QImage rendered(const ::TrackMap &map) const
    {
        QImage picture = NewMapPicture();
        RenderMap(picture, map, form->TileSheet);
        return picture;
    }
};

// Records the parts of a control that are repainted.
struct RepaintRecorder : QObject {
    explicit RepaintRecorder(QWidget *watched)
        : control(watched)
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == control && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QWidget *control;
    QRegion painted;
};
