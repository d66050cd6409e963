/*
 * Creates the form's font and keeps each one made until the object is destroyed. The constructor
 * reads the screen's vertical resolution and hands it to scaleTo, which can be called again for
 * another resolution.
 */
#include "shell/form_font.h"

#include "shell_core/layout_scaling.h"

#include <string>

namespace dirpad::front_win32 {

FormFont::FormFont(const shell_core::FormDescription& description)
    : m_fontDescription(description)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    scaleTo(dpi);
}

FormFont::~FormFont()
{
    for (HFONT made : m_fonts)
        DeleteObject(made);
}

void FormFont::scaleTo(int dpi)
{
    const int height = shell_core::scaledFontHeight(m_fontDescription.fontHeight, dpi);
    const std::string family(m_fontDescription.fontFamily);
    // The minus sign asks for a character height; a positive value would mean the cell height,
    // which includes the internal leading.
    HFONT made = CreateFontA(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
        family.c_str());
    // On failure the previous font and its measured height stay in use.
    if (!made)
        return;
    m_fonts.push_back(made);
    font = made;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE zero {};
    if (GetTextExtentPoint32A(screen, "0", 1, &zero) && zero.cy > 0)
        measuredHeight = zero.cy;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

} // namespace dirpad::front_win32
