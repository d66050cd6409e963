/*
 * Turns the XPM pictures built into the program into arrays of colours, paints the folder and
 * drive pictures from them and makes the program's icon. Pictures are parsed on first use and kept
 * in function-local statics. The size functions and the drawing functions take a picture from the
 * same lookup, so a row is laid out for the picture it gets. Folder and drive pictures are clear
 * where they have their key colour, whereas the icon is clear where the colour table names no
 * colour.
 */
#include "controls/glyphs.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
#include "cdrom.xpm"
#include "dirpad.xpm"
#include "floppy.xpm"
#include "folders/closedfolder.xpm"
#include "folders/currentfolder.xpm"
#include "folders/openfolder.xpm"
#include "hard.xpm"
#include "network.xpm"
#include "ram.xpm"
} // namespace

namespace dirpad::front_win32 {

namespace {

// A picture as colours, row by row, and its transparent colour.
struct Picture {
    int width = 0;
    int height = 0;
    // The pixel at column x of row y is at y * width + x, with row 0 at the top.
    std::vector<COLORREF> pixels;
    // Taken from the bottom left pixel; draw leaves out each pixel of this colour, wherever it
    // stands.
    COLORREF key = 0;
};

// "None" in an image's colour table: no colour, the pixel is transparent.
constexpr COLORREF kNoColour = 0xFF000000;

COLORREF parseColour(const std::string& entry)
{
    // An entry without '#' counts as clear. RGB leaves the top byte 0, so no real colour can equal
    // kNoColour.
    const std::size_t hash = entry.find('#');
    if (hash == std::string::npos)
        return kNoColour;
    const unsigned long value = std::stoul(entry.substr(hash + 1, 6), nullptr, 16);
    // COLORREF holds red in the lowest byte: "#FF8000" becomes 0x000080FF.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The images are written with one character a pixel and "#RRGGBB" colours.
Picture parseXpm(const char* const* xpm)
{
    Picture picture;
    int colours = 0;
    int perPixel = 0;
    std::sscanf(xpm[0], "%d %d %d %d", &picture.width, &picture.height, &colours, &perPixel);
    std::map<char, COLORREF> table;
    for (int i = 0; i < colours; ++i) {
        const std::string line = xpm[1 + i];
        // The first character stands for the colour in the pixel rows. It is cut off before the
        // search, so that a '#' used as that character is not taken for the start of a colour.
        table[line[0]] = parseColour(line.substr(1));
    }
    picture.pixels.reserve(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // The rows follow the header and the colour table: with 16 colours, row 0 is string 17.
        const char* row = xpm[1 + colours + y];
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(table[row[x]]);
    }
    // First pixel of the last row; in a 16 by 16 picture that is index 240.
    picture.key = picture.pixels[static_cast<std::size_t>((picture.height - 1) * picture.width)];
    return picture;
}

const Picture& folderPicture(navigator::Glyph glyph)
{
    static const Picture open = parseXpm(openfolder);
    static const Picture current = parseXpm(currentfolder);
    static const Picture closed = parseXpm(closedfolder);
    switch (glyph) {
    case navigator::Glyph::OpenFolder:
        return open;
    case navigator::Glyph::CurrentFolder:
        return current;
    case navigator::Glyph::ClosedFolder:
        break;
    }
    return closed;
}

const Picture& drivePicture(navigator::DriveGlyph glyph)
{
    // The glyph's value is the index, so this order must match the enumerators of DriveGlyph, and
    // a new one needs its picture here.
    static const std::array<Picture, 5> pictures
        = {parseXpm(floppy), parseXpm(hard), parseXpm(network), parseXpm(cdrom), parseXpm(ram)};
    return pictures[static_cast<std::size_t>(glyph)];
}

void draw(HDC dc, int left, int top, const Picture& picture)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF colour = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            // Skipped pixels leave the row's background showing, selected or not.
            if (colour != picture.key)
                SetPixelV(dc, left + x, top + y, colour);
        }
    }
}

} // namespace

HICON programIcon()
{
    // Built once; every call returns the same handle, so a caller must not destroy it.
    static HICON icon = [] {
        const Picture picture = parseXpm(dirpad_icon);
        const int width = picture.width;
        const int height = picture.height;
        // The colours as a 32-bit picture, and a mask with a bit set where the icon is clear.
        BITMAPV5HEADER header {};
        header.bV5Size = sizeof header;
        header.bV5Width = width;
        // A negative height makes the rows run from top to bottom, as in Picture.
        header.bV5Height = -height;
        header.bV5Planes = 1;
        header.bV5BitCount = 32;
        header.bV5Compression = BI_RGB;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HBITMAP colour = CreateDIBSection(
            screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        // CreateBitmap wants mask rows padded to whole 16-bit words: a width of 20 takes 4 bytes,
        // 48 takes 6.
        const int stride = ((width + 15) / 16) * 2;
        std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride * height), 0);
        auto* pixels = static_cast<std::uint32_t*>(bits);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF c = picture.pixels[static_cast<std::size_t>(y * width + x)];
                const bool clear = c == kNoColour;
                // The bitmap wants alpha on top and blue lowest, the reverse of COLORREF's order,
                // so the parts are put together anew: pure red becomes 0xFFFF0000. Clear pixels
                // are 0 in colour and alpha.
                pixels[y * width + x] = clear
                    ? 0
                    : 0xFF000000U | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row.
                if (clear)
                    maskBits[static_cast<std::size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
            }
        }
        HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
        ICONINFO info {};
        info.fIcon = TRUE;
        info.hbmColor = colour;
        info.hbmMask = mask;
        HICON made = CreateIconIndirect(&info);
        // CreateIconIndirect copies both bitmaps, so these are still ours to delete.
        DeleteObject(colour);
        DeleteObject(mask);
        return made;
    }();
    return icon;
}

GlyphSize folderGlyphSize(navigator::Glyph glyph)
{
    const Picture& p = folderPicture(glyph);
    return {p.width, p.height};
}

GlyphSize driveGlyphSize(navigator::DriveGlyph glyph)
{
    const Picture& p = drivePicture(glyph);
    return {p.width, p.height};
}

void drawFolderGlyph(HDC dc, int x, int y, navigator::Glyph glyph)
{
    draw(dc, x, y, folderPicture(glyph));
}

void drawDriveGlyph(HDC dc, int x, int y, navigator::DriveGlyph glyph)
{
    draw(dc, x, y, drivePicture(glyph));
}

} // namespace dirpad::front_win32
