// One save of the settings store on the window's thread, as the window-state
// store makes it when a window closes (five integers, then the save), in the
// states a settings folder can be in:
//
//   case               what the save does
//   free               takes the lock, reads the file, writes it (the file on
//                      the disk before its name, the folder synced after)
//   foreign lock       a fresh lock of another host: waits its moment, then
//                      goes without
//   FIFO at the lock   nothing to wait for: the values stay in memory
//
// each on the disk (the temporary folder) and in memory (/dev/shm, where
// syncing costs nothing). Real time: the save waits on the disk and the lock.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/RegIniFile.h"

namespace fs = std::filesystem;

namespace {

enum Case { kFree, kForeignLock, kFifoLock };
const char* const kCaseNames[] = {"free", "foreign lock", "FIFO at the lock"};

void BM_SettingsSave(benchmark::State& state) {
  const auto which = Case(state.range(0));
  const bool inMemory = state.range(1) != 0;
  std::string pattern =
      ((inMemory ? fs::path("/dev/shm") : fs::temp_directory_path()) / "bench-settings-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no folder for the settings");
    return;
  }
  const fs::path config = pattern;
  const fs::path folder = config / "Korvane";
  fs::create_directories(folder);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const fs::path lock = folder / "Freeware.ini.lock";
  if (which == kForeignLock) std::ofstream(lock) << "4242\nmavisto\nfar-away-host\n";
  if (which == kFifoLock) mkfifo(lock.c_str(), 0600);
  // The lines the store says once per process go nowhere.
  std::fflush(stderr);
  std::freopen("/dev/null", "w", stderr);

  int left = 0;
  for (auto _ : state) {
    TRegIniFile store("Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window");
    const int values[5] = {++left, 148, 222, 124, 0};
    const char* names[5] = {"Left", "Top", "Width", "Height", "State"};
    for (int i = 0; i < 5; ++i) store.WriteInteger("", names[i], values[i]);
    store.UpdateFile();
  }
  state.SetLabel(std::string(kCaseNames[which]) + (inMemory ? ", in memory" : ", on the disk"));
  fs::remove_all(config);
}
BENCHMARK(BM_SettingsSave)
    ->ArgsProduct({{kFree, kForeignLock, kFifoLock}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
