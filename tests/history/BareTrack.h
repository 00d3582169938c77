#pragma once

// A track's map, its picture and its fields with the history that records
// their changes, and no window: the fields are texts kept here, and setting
// one raises its change event as a field does (the history hears it).
#include "track/TileSheet.h"
#include "track/TrackFile.h"
#include "window/TrackHistory.h"

#include <array>
#include <vector>

struct BareTrack {
    QImage sheet = LoadBuiltInTileSheet();
    ::TrackMap map;
    QImage picture = NewMapPicture();
    std::array<QString, TrackTextCount> texts = StartTexts();
    QString readout = QStringLiteral("Label1");
    TrackHistory history{TrackTarget{
                             .map = map,
                             .picture = picture,
                             .sheet = sheet,
                             .repaint = [](const QRect &) {},
                             .text = [this](int field) { return texts[size_t(field)]; },
                             .setText = [this](int field, const QString &text) { setText(field, text); },
                             .setNumber = [this](int index, int64_t value) { setText(index, QString::number(value)); },
                             .readout = [this] { return readout; },
                             .setReadout = [this](const QString &text) { readout = text; },
                         },
                         nullptr};

    BareTrack() = default;
    BareTrack(const BareTrack &) = delete;
    BareTrack &operator=(const BareTrack &) = delete;

    static std::array<QString, TrackTextCount> StartTexts()
    {
        std::array<QString, TrackTextCount> texts;
        texts.fill(QStringLiteral("0"));
        texts[TitleText] = QStringLiteral("Edit_name");
        return texts;
    }

    // A field set (by the user, or by the history): its change event.
    Recorded setText(int field, const QString &text, Continues continues = Continues::No)
    {
        if (texts[size_t(field)] == text)
            return Recorded::Nothing;
        texts[size_t(field)] = text;
        return history.fieldChanged(field, continues);
    }
    // The user types `text` into the field being edited.
    Recorded type(int field, const QString &text) { return setText(field, text, Continues::Yes); }

    // A stroke over `cells`, recorded a cell at a time as the window does.
    void stroke(const std::vector<MapCell> &cells, int32_t code)
    {
        for (size_t i = 0; i < cells.size(); ++i) {
            CellChanges cell;
            cell.note(map, picture, cells[i], code);
            history.changeCells(MapCellsCommand::Stroke, std::move(cell), i ? Continues::Yes : Continues::No);
        }
    }
    // The stroke's next cells, continuing the newest step.
    Recorded continueStroke(const MapCell &cell, int32_t code)
    {
        CellChanges noted;
        noted.note(map, picture, cell, code);
        return history.changeCells(MapCellsCommand::Stroke, std::move(noted), Continues::Yes);
    }
    Recorded fill(const std::vector<MapCell> &cells, int32_t code)
    {
        CellChanges noted;
        for (const MapCell &cell : cells)
            noted.note(map, picture, cell, code);
        return history.changeCells(MapCellsCommand::Fill, std::move(noted), Continues::No);
    }

    // Every cell drawn, with a tile that is not white.
    void drawAll(int32_t code = 17)
    {
        for (int i = 0; i < ::TrackMap::CellCount; ++i)
            map.write(::TrackMap::ColumnOfCell(i), ::TrackMap::RowOfCell(i), code);
        RenderMap(picture, map, sheet);
    }

    const HistoryStack &stack() const { return *history.stack(); }
};

// `count` cells from (column, row) onwards along the rows.
inline std::vector<MapCell> Cells(int count, int column = 0, int row = 0)
{
    std::vector<MapCell> cells;
    for (int i = 0; i < count; ++i) {
        const int at = row * ::TrackMap::Columns + column + i;
        cells.push_back({at % ::TrackMap::Columns, at / ::TrackMap::Columns});
    }
    return cells;
}
