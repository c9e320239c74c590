// GlyphMasks: white text drawn into an 8-bit coverage raster from glyph
// drawings kept from earlier texts, without a painter.
//
// The text engine rasterises each text white on black into a fresh 8-bit
// work raster (ZoAATMask), at two to twelve times the font's size, and most
// of a changing value's cost was Qt drawing its glyphs there: about 12 us
// for a value at 40 pixels, and a millisecond above 64 pixels, where Qt
// stops blitting glyphs from its glyph cache and fills their outlines as a
// path (every glyph's outline loaded afresh). So each glyph is drawn once,
// alone, by Qt itself on a small raster, and its ink (the smallest box
// holding every non-zero byte) is kept; a text is then the ink of its
// glyphs written at their places.
//
// Where a glyph is drawn decides its bytes. Blitted (up to 64 pixels, or
// QT_MAX_CACHED_GLYPH_SIZE): only the fractions of its pen position, in
// Qt's 1/64 pixel, across and down, so one drawing serves every whole pixel.
// Filled (above): the curves' control points are worked out in floating
// point from the pen position and the painter's offset, and their last bits
// round differently elsewhere, so a drawing serves that pen position from
// that text origin only (the text engine always draws at its work raster's
// corner, so the values' glyphs come back at a few dozen places each).
// NOTE: filled, Qt's own bytes also depend on the size its font face
// (shared by every size of a typeface) was last set to: a text drawn at 80
// pixels comes out a few levels apart at some edge pixels after the face
// blitted glyphs at 30 until it fills at another size again. A kept drawing
// is Qt's drawing of the glyph at its first use, the same whenever the
// value comes back.
//
// Exactness. Qt draws a text's glyphs one over the other (blitted) or
// fills their outlines as one path (filled); either way a pixel that only
// one glyph inks gets exactly that glyph's own coverage on a black raster.
// Glyphs whose ink boxes meet ("#A", italics) are drawn together, as the
// text draws them, and kept as one drawing (up to four at a time). So
// DrawWhiteText writes a text when no two drawings' ink boxes meet and the
// raster is 0 under all of the ink; otherwise (a longer chain of touching
// glyphs, coverage already there, a glyph of a fallback font, an
// underline, a control character) it draws nothing and returns false, and
// the caller draws through Qt as before. The result is byte for byte Qt's
// (tests/platform/test_glyph_masks.cpp compares them, filled ones in one
// state of the face).
//
// Memory: one store for the process (the UI thread only), keyed by the
// resolved font (TResolvedFont::id: name, pixel height, style, quality;
// the text engine's fonts are at its quality factor times the device
// scale times their size, so each quality and scale has its own), the
// glyph and where it is drawn. At most kGlyphMaskBudget bytes, entries
// counted whole; past it the glyphs used longest ago are dropped, down to
// seven eighths of it. A font that leaves the resolved-font cache takes
// its glyphs with it.
#pragma once

#include <cstddef>
#include <string>

#include "raster/RasterView.h"
#include "raster/Types.h"

struct TResolvedFont;

constexpr std::size_t kGlyphMaskBudget = std::size_t(8) << 20;

// Writes text, shaped by font, white into raster (coverage 0..255) with its
// layout's top-left at (x, y) and the baseline where QTextLayout::draw puts
// it for TCanvas::TextOut; nothing outside clip (raster pixels) is written.
// False, with the raster untouched, when the text must go through Qt (above).
bool DrawWhiteText(TRaster8View raster, const TRect& clip, int x, int y, const TResolvedFont& font,
                   const std::string& text);

// Bytes of coverage the store holds now (for tests and benchmarks).
std::size_t GlyphMaskBytes();
// Drops every kept glyph drawing of a font (its resolved font is going).
void ForgetGlyphMasks(unsigned fontId);
