#include "colour/CopyCaptions.h"

namespace {

// Piece i of text cut at every delimiter; empty where the text has none.
std::string Piece(std::string_view text, std::string_view delimiter, std::size_t i) {
  std::size_t start = 0;
  for (std::size_t n = 0; n < i; ++n) {
    std::size_t hit = text.find(delimiter, start);
    if (hit == std::string_view::npos) return {};
    start = hit + delimiter.size();
  }
  std::size_t end = text.find(delimiter, start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// T, "(T)", "lower(T)", "UPPER(T)" and the comma pieces.
std::vector<std::string> Wrapped(std::string_view t, std::string_view lower, std::string_view upper,
                                 std::size_t pieces) {
  std::string s(t);
  std::vector<std::string> out = {s, "(" + s + ")", std::string(lower) + "(" + s + ")",
                                  std::string(upper) + "(" + s + ")"};
  for (std::size_t i = 0; i < pieces; ++i) out.push_back(Piece(t, ",", i));
  return out;
}

}  // namespace

std::string HexLower(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'F') ch = char(ch - 'A' + 'a');
  return out;
}

std::string StripAccelerators(std::string_view caption) {
  std::string out;
  for (char ch : caption)
    if (ch != '&') out.push_back(ch);
  return out;
}

std::vector<std::string> ValueMenuCaptions(TValueMenu menu, std::string_view t) {
  switch (menu) {
    case TValueMenu::RGB: return Wrapped(t, "rgb", "RGB", 3);
    case TValueMenu::CMYK: return Wrapped(t, "cmyk", "CMYK", 4);
    case TValueMenu::HSB: return Wrapped(t, "hsb", "HSB", 3);
    case TValueMenu::HEX: {
      std::string digits = Piece(t, "#", 1);
      return {digits, std::string(t), HexLower(digits), HexLower(t)};
    }
    case TValueMenu::Pixel: {
      std::string p = ReplaceAll(t, " x ", "x");
      return {p, ReplaceAll(p, "x", ","), Piece(p, "x", 0), Piece(p, "x", 1)};
    }
  }
  return {};
}

std::string ValueMenuHeader(TValueMenu menu) {
  switch (menu) {
    case TValueMenu::RGB: return "RGB VALUES";
    case TValueMenu::HEX: return "HEX VALUES";
    case TValueMenu::CMYK: return "CMYK VALUES";
    case TValueMenu::HSB: return "HSB VALUES";
    case TValueMenu::Pixel: return "PIXEL POSITION";
  }
  return {};
}

TClipCaptions ClipPopupCaptions(ColorRef c) {
  TClipCaptions out;
  std::vector<std::string> rgb = Wrapped(FormatColor(c, ccRGB), "rgb", "RGB", 3);
  std::vector<std::string> cmy = Wrapped(FormatColor(c, ccCMYK), "cmyk", "CMYK", 4);
  std::vector<std::string> hsb = Wrapped(FormatColor(c, ccHSB), "hsb", "HSB", 3);
  std::copy(rgb.begin(), rgb.end(), out.RGB.begin());
  std::copy(cmy.begin(), cmy.end(), out.CMY.begin());
  std::copy(hsb.begin(), hsb.end(), out.HSB.begin());
  const std::string h = HashHex(c);
  std::string digits = Piece(h, "#", 1);
  out.HEX = {digits, h, HexLower(digits), HexLower(h)};
  return out;
}
