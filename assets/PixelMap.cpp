#include "assets/PixelMap.h"

#include <string_view>

int PaletteIndexOf(char ch)
{
    // One character for each palette entry, in palette order; the same as in
    // draw_tiles.py and embed_pixel_map.cmake.
    constexpr std::string_view Characters = "#MGONPT+:rlybmc.";
    const auto at = Characters.find(ch);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
