#include "desktop/ZoCCompRunOnce.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/classlib/Dialogs.h"
#include "platform/classlib/Forms.h"
#include "platform/os/NamedLock.h"

namespace {

// Requests on the channel: one kind byte, then its data.
constexpr std::uint8_t kQuery = 'Q';
constexpr std::uint8_t kHandOver = 'D';
// The second instance waits this long for the first to take its hand-over.
// The data is with the first instance once sent, so giving up late loses
// nothing; it only keeps a second process from lingering behind a first
// one that stopped answering.
constexpr int kHandOverReplyMs = 10000;
// A second instance tries to reach the first for this long: the channel
// closes the connections that may fill it (idle ones, after their request
// time), and the try after that has one candidate's time.
constexpr int kReachFirstMs = kChannelRequestTimeoutMs + kCandidateTimeoutMs;
// The pause between two tries.
constexpr int kReachRetryMs = 50;

void PutU32(TBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

TBytes QueryAnswer(const std::string& instanceName) {
  TBytes a;
  PutU32(a, kRunOnceMarker);
  PutU32(a, RunOnceQueryNumber(instanceName));
  return a;
}

// The arguments as this process received them, as bytes.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> args;
  for (const QString& a : QCoreApplication::arguments()) {
    QByteArray bytes = a.toLocal8Bit();
    args.emplace_back(bytes.constData(), std::size_t(bytes.size()));
  }
  return args;
}

[[noreturn]] void EndProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point until) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count());
}

std::string ProgramFileName() {
  const std::string path = TApplication::ExeName();
  return path.substr(path.find_last_of('/') + 1);
}

// On standard error, as the program's own line.
void Tell(const std::string& text) { std::fprintf(stderr, "%s: %s\n", ProgramFileName().c_str(), text.c_str()); }

}  // namespace

std::string RunOnceChannelName(const std::string& instanceName) { return instanceName + "-" + CurrentUserId(); }

TZoRunOnce::TZoRunOnce(TComponent* owner) : TComponent(owner) {}

TZoRunOnce::~TZoRunOnce() {
  // The channel goes before the lock, so no later first instance finds a
  // channel of ours still there.
  server_.reset();
  lock_.reset();
}

bool TZoRunOnce::HoldsInstance() const { return lock_ && lock_->Held(); }

void TZoRunOnce::Loaded() {
  TComponent::Loaded();
  if (ComponentState() & csDesigning) return;
  if (!dynamic_cast<TForm*>(Owner())) return;

  instanceName_ = RunOnceInstanceName(TApplication::ExeName());
  const std::string channel = RunOnceChannelName(instanceName_);
  std::optional<TClock::time_point> giveUpAt;  // from the first try on
  for (;;) {
    // Taken again before each try: a first instance that has ended leaves
    // the program to this one.
    lock_ = std::make_unique<TNamedLock>(channel);
    if (lock_->Held()) {
      Serve(channel);
      return;
    }
    if (!lock_->Taken()) {
      // The lock could not be made at all (no runtime folder): run unguarded
      // rather than never start.
      lock_.reset();
      return;
    }
    lock_.reset();

    // Second instance.
    if (!giveUpAt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSecondStartWaitMs));
      giveUpAt = TClock::now() + std::chrono::milliseconds(kReachFirstMs);
    }
    TLocalClient client;
    if (FindFirstInstance(client, *giveUpAt)) {
      if (HandOver(client)) EndProcess(0);
      break;  // sent, but not taken: sending again could deliver it twice
    }
    if (MsLeft(*giveUpAt) <= kReachRetryMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kReachRetryMs));
  }
  SayUnreachable();
  EndProcess(1);
}

void TZoRunOnce::Serve(const std::string& channel) {
  server_ = std::make_unique<TLocalServer>(1 + kHandOverBlockBytes, [this](const TBytes& r) { return Answer(r); });
  server_->OnReplied = [this] { AfterAnswer(); };
  if (!server_->Listen(channel))
    Tell("the channel " + LocalChannelAddress(channel) + " could not be opened; later starts cannot reach this copy");
}

void TZoRunOnce::SayUnreachable() {
  const std::string title = Application ? Application->Title : ProgramFileName();
  const std::string text = title + " is already running but does not answer: this start could not bring it forward.";
  Tell(text);
  MessageDlg(text, mtError, mbOK, title);
}

bool TZoRunOnce::FindFirstInstance(TLocalClient& client, std::chrono::steady_clock::time_point giveUpAt) {
  const auto until = std::min(giveUpAt, TClock::now() + std::chrono::milliseconds(kCandidateTimeoutMs));
  if (MsLeft(until) <= 0 || !client.Connect(RunOnceChannelName(instanceName_), MsLeft(until))) return false;
  const int left = MsLeft(until);
  if (left <= 0) return false;
  TBytes query{kQuery};
  PutU32(query, kRunOnceMarker);
  // A first instance that hangs does not answer in time and is not taken.
  std::optional<TBytes> answer = client.Exchange(query, left, 8);
  return answer && *answer == QueryAnswer(instanceName_);
}

bool TZoRunOnce::HandOver(TLocalClient& client) {
  TBytes request{kHandOver};
  TBytes block = BuildHandOverBlock(ProgramArguments());
  request.insert(request.end(), block.begin(), block.end());
  // A block the first could not read is its to report (its exception box);
  // no answer at all is this start's.
  return client.Exchange(request, kHandOverReplyMs, 4).has_value();
}

TBytes TZoRunOnce::Answer(const TBytes& request) {
  if (request.empty()) return {};
  if (request[0] == kQuery) {
    if (request.size() == 5 && GetU32(&request[1]) == kRunOnceMarker) return QueryAnswer(instanceName_);
    return {};
  }
  if (request[0] != kHandOver) return {};
  std::uint32_t result = 0;
  try {
    ReceiveInstanceData(request.data() + 1, request.size() - 1);
    result = 1;
  } catch (const std::exception& e) {
    pendingError_ = e.what();
  } catch (...) {
    pendingError_ = "Unknown error";
  }
  comeToFront_ = true;
  TBytes answer;
  PutU32(answer, result);
  return answer;
}

void TZoRunOnce::ReceiveInstanceData(const std::uint8_t* block, std::size_t size) {
  if (!OnOtherInstance || Destroying()) return;
  std::vector<std::string> params = ReadHandOverBlock(block, size);
  // A start whose own path was empty still counts as a start: keep element 0
  // so that ParamCount never goes below 0.
  if (params.empty()) params.emplace_back();
  OnOtherInstance(this, std::uint32_t(params.size() - 1), params);
}

void TZoRunOnce::AfterAnswer() {
  if (comeToFront_) {
    comeToFront_ = false;
    auto* form = dynamic_cast<TForm*>(Owner());
    // A window hidden in the tray or minimised stays where it is; the
    // handler of OnOtherInstance tells the user instead.
    bool away = !form || !form->Visible() || form->WindowState() == wsMinimized ||
                (Application && Application->MainForm() == form && Application->Minimized());
    if (!away) form->BringToFront();
  }
  if (pendingError_) {
    std::string message = *pendingError_;
    pendingError_.reset();
    if (Application) Application->ShowException(message);
  }
}
