// The XHTML colour page (see zoxqcs2_utilz.h and SchemePageTemplate.h).
#include "recent/MakerSite.h"
#include "recent/SchemePageTemplate.h"
#include "recent/zoxqcs2_utilz.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

// The page border is the colour darkened to this percentage.
constexpr std::uint8_t BorderPercent = 85;

// Replaces every occurrence, left to right, without rescanning inserted text.
void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t hit = text.find(token); hit != std::string::npos; hit = text.find(token, from)) {
    result.append(text, from, hit - from);
    result += value;
    from = hit + token.size();
  }
  if (from == 0) return;
  result.append(text, from);
  text = std::move(result);
}

std::string Rgb(ColorRef colour) { return "rgb(" + FormatColor(colour, ccRGB) + ")"; }

std::string ColourBlock(ColorRef colour, std::size_t number) {
  using namespace schemepage;
  const std::string numberText = std::to_string(number);

  std::string block(BlockPiece);
  ReplaceAll(block, SwatchRgbToken, Rgb(colour));
  ReplaceAll(block, RgbValueToken, FormatColor(colour, ccRGB));
  ReplaceAll(block, BorderRgbToken, Rgb(ScaleColor(colour, BorderPercent)));
  ReplaceAll(block, HexValueToken, HashHex(colour));
  ReplaceAll(block, CmykValueToken, FormatColor(colour, ccCMYK));
  ReplaceAll(block, HsbValueToken, FormatColor(colour, ccHSB));
  ReplaceAll(block, ColorNameToken, "Color " + numberText);
  ReplaceAll(block, ColorNumberToken, numberText);
  return block;
}

}  // namespace

std::string BuildSchemePage(std::string_view generator, std::string_view description, std::string_view pageTitle,
                            std::string_view countText, const std::vector<ColorRef>& colours) {
  using namespace schemepage;

  // The order matters: a page title holding a later token gets it filled in.
  std::string page(HeadPiece);
  ReplaceAll(page, PageTitleToken, pageTitle);
  ReplaceAll(page, DomainToken, MakerSiteAddress);
  ReplaceAll(page, GeneratorToken, generator);
  ReplaceAll(page, ColorCountToken, std::string(countText) + " colors");
  ReplaceAll(page, DescriptionToken, description);

  for (std::size_t i = 0; i < colours.size(); ++i) page += ColourBlock(colours[i], i + 1);

  std::string foot(FootPiece);
  ReplaceAll(foot, GeneratorToken, generator);
  ReplaceAll(foot, DomainToken, MakerSiteAddress);
  page += foot;
  return page;
}

std::string BuildPageFile(std::string_view generator, std::string_view description, std::string_view fileName,
                          const std::vector<ColorRef>& palette) {
  return BuildSchemePage(generator, description, SchemeTitleFromFileName(fileName), std::to_string(palette.size()),
                         palette) +
         "\r\n";
}
