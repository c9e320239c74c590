// ZoCCompRunOnce: TZoRunOnce keeps the program to one running instance per
// executable file name and user.
//
// The component acts when its form has been loaded (Loaded, before the
// form's OnCreate):
//   first instance   takes the named lock INSTANCE-uid (INSTANCE = the executable's
//                    file name in upper case), listens on the local channel of the same
//                    name (clearing whatever stood at its address), and from then on
//                    answers queries and takes hand-overs.
//   second instance  waits 100 ms, then looks for the first: connect and query within
//                    1000 ms, accepted only if the answer carries the marker and the
//                    query number; if found, hands over its argument list, waits for
//                    the first to take it and ends the process (exit code 0), before
//                    any window of its own is shown. A first that is not found is
//                    looked for again every 50 ms for 3 s in all (the channel's 2 s
//                    request time, after which it has closed the idle connections
//                    that may fill it, and one candidate's time); should the lock
//                    come free meanwhile, this instance becomes the first. One that
//                    still cannot be reached, or that does not take the hand-over,
//                    is reported on standard error and in an error box, and the
//                    process ends with exit code 1.
// The first instance raises OnOtherInstance on its user-interface thread,
// answers, and then comes to the front (unless it is minimised or hidden
// in the tray). A failure while reading the hand-over is shown by the
// application's exception box and the event is not raised.
//
// Hand-over block: ParamStr(0) .. ParamStr(n) of the second instance, each
// as its bytes and one zero byte, then one more zero byte; at most 65536
// bytes. An empty string ends the list.
//
// The channel is reachable by the same user only (see LocalChannel.h). A
// block is never read past its end: a list without its end inside the
// block delivers only the strings that end inside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/os/LocalChannel.h"

class TNamedLock;

using TOnOtherInstance =
    std::function<void(TObject* sender, std::uint32_t paramCount, const std::vector<std::string>& paramStr)>;

class TZoRunOnce : public TComponent {
 public:
  explicit TZoRunOnce(TComponent* owner);
  ~TZoRunOnce() override;

  TOnOtherInstance OnOtherInstance;

  const std::string& InstanceName() const { return instanceName_; }
  // This process holds the instance lock (it is the first instance).
  bool HoldsInstance() const;

 protected:
  void Loaded() override;

 private:
  void Serve(const std::string& channel);
  // One try: connected and answered within a candidate's time, and never
  // after giveUpAt.
  bool FindFirstInstance(TLocalClient& client, std::chrono::steady_clock::time_point giveUpAt);
  // True when the first took the block.
  bool HandOver(TLocalClient& client);
  void SayUnreachable();
  TBytes Answer(const TBytes& request);
  void ReceiveInstanceData(const std::uint8_t* block, std::size_t size);
  void AfterAnswer();

  std::string instanceName_;
  std::unique_ptr<TNamedLock> lock_;
  std::unique_ptr<TLocalServer> server_;
  bool comeToFront_ = false;
  std::optional<std::string> pendingError_;
};

// ---------------------------------------------------------------- hand-over format

constexpr std::size_t kHandOverBlockBytes = 0x10000;
constexpr int kCandidateTimeoutMs = 1000;
constexpr int kSecondStartWaitMs = 100;
// A fixed marker every build answers with; a channel that does not is not ours.
constexpr std::uint32_t kRunOnceMarker = 0x4F6E5A52;

// The block for args. Arguments that would not fit (with the final zero
// byte) within kHandOverBlockBytes are left off, whole, from the end; an
// empty argument ends the list there.
TBytes BuildHandOverBlock(const std::vector<std::string>& args);
// The strings of a block up to the first empty one, reading no further than
// min(size, kHandOverBlockBytes) bytes; a string not ended inside them is dropped.
std::vector<std::string> ReadHandOverBlock(const std::uint8_t* data, std::size_t size);

// "MAVISTO" for ".../mavisto" (upper case of the file name without folder).
std::string RunOnceInstanceName(const std::string& exePath);
// The query number both instances derive from the instance name.
std::uint32_t RunOnceQueryNumber(const std::string& instanceName);
// The per-user name of the lock and the channel.
std::string RunOnceChannelName(const std::string& instanceName);
