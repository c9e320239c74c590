// The hand-over block and the names of TZoRunOnce: plain data, no platform.
#include <algorithm>
#include <cstring>

#include "desktop/ZoCCompRunOnce.h"

TBytes BuildHandOverBlock(const std::vector<std::string>& args) {
  TBytes block;
  for (const std::string& a : args) {
    if (a.empty()) break;  // it would end the list anyway
    // The string, its zero byte and the list's final zero byte must fit.
    if (block.size() + a.size() + 2 > kHandOverBlockBytes) break;
    block.insert(block.end(), a.begin(), a.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

std::vector<std::string> ReadHandOverBlock(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> out;
  const std::size_t end = std::min(size, kHandOverBlockBytes);
  std::size_t pos = 0;
  while (pos < end) {
    const void* zero = std::memchr(data + pos, 0, end - pos);
    if (!zero) break;  // no end inside the block: the tail is not a string
    std::size_t len = std::size_t(static_cast<const std::uint8_t*>(zero) - (data + pos));
    if (len == 0) break;
    out.emplace_back(reinterpret_cast<const char*>(data + pos), len);
    pos += len + 1;
  }
  return out;
}

std::string RunOnceInstanceName(const std::string& exePath) {
  std::size_t slash = exePath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return name;
}

std::uint32_t RunOnceQueryNumber(const std::string& instanceName) {
  // A registered message number lies in 0xC000 .. 0xFFFF; FNV-1a gives every
  // instance name its own, the same in every process.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : instanceName) h = (h ^ c) * 16777619u;
  return 0xC000u + (h % 0x4000u);
}
