/*
 * Cuts style, alignment and insertion tags out of a line and records what they ask for. The search
 * runs on upper-cased copies, which keep each byte's position, so an offset found there fits the
 * original line.
 */
#include "toolkit/ZoAATTextTags.h"

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::size_t FindTag(const std::string& line, const std::string& name) {
  if (name.empty()) return std::string::npos;
  return UpperAscii(line).find(UpperAscii("<" + name + ">"));
}

TTaggedLine ProcessTags(std::string line, const std::vector<std::string>& fontNames,
                        const std::vector<TLabelTag>& labels,
                        const std::function<std::string(std::size_t)>& insertText) {
  TTaggedLine out;
  for (std::size_t i = 0; i < fontNames.size(); ++i) {
    const std::size_t at = FindTag(line, fontNames[i]);
    if (at == std::string::npos) continue;
    // The 2 counts the angle brackets, so a one-letter name removes three bytes.
    line.erase(at, fontNames[i].size() + 2);
    out.fontItem = int(i);
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Text inserted by an earlier label is searched too, so a later label's tag inside it still
    // takes effect.
    const std::size_t at = FindTag(line, labels[i].name);
    if (at == std::string::npos) continue;
    line.erase(at, labels[i].name.size() + 2);
    if (labels[i].alignment)
      out.alignment = labels[i].alignment;
    else if (insertText)
      line.insert(at, insertText(i));
  }
  out.text = std::move(line);
  return out;
}
