#pragma once

// A picture kept as text, one character a pixel and one string a pixel row
// (draw_tiles.py draws them; the build embeds the maps of this folder as
// these tables).
struct PixelMap {
    int width;
    int height;
    const char *const *rows;
};

extern const PixelMap TileSheetMap;   // 128 x 128
extern const PixelMap WindowIconMap;  // 16 x 16
extern const PixelMap ProgramIconMap; // 32 x 32

// The palette index (SheetPalette) a map character stands for, or -1 for a
// transparent pixel ('-') and for any character that is no colour.
int PaletteIndexOf(char ch);
