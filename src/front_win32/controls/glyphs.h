// The pictures of the drive and folder rows, read from the program's XPM images and drawn with
// GDI; the colour of each picture's bottom-left pixel is transparent.
#pragma once

#include "navigator/directory_list.h"
#include "navigator/drive_list.h"

#include <windows.h>

namespace dirpad::front_win32 {

struct GlyphSize {
    int width = 0;
    int height = 0;
};

[[nodiscard]] GlyphSize folderGlyphSize(navigator::Glyph glyph);
[[nodiscard]] GlyphSize driveGlyphSize(navigator::DriveGlyph glyph);
void drawFolderGlyph(HDC dc, int x, int y, navigator::Glyph glyph);
void drawDriveGlyph(HDC dc, int x, int y, navigator::DriveGlyph glyph);
// The program's icon, 32 by 32, from its XPM image.
[[nodiscard]] HICON programIcon();

} // namespace dirpad::front_win32
