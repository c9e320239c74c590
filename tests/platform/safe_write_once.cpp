// One save through the safe file writer, for tests that watch its system
// calls from outside: safe_write_once <file> <bytes> [named].
// "named": the fixed temporary name, not an unnamed file. Ends with 0 when
// saved, else 1 with the error on standard error.
#include <cstdio>
#include <cstring>

#include "platform/os/SafeFileWriter.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  TSafeWriteOptions options;
  options.unnamedTemporary = !(argc > 3 && std::strcmp(argv[3], "named") == 0);
  try {
    WriteFileSafely(argv[1], argv[2], options);
  } catch (const EInOutError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
