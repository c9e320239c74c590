#include "desktop/ZoCCompRunOnce.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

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

[[noreturn]] void EndProcess() {
  std::fflush(nullptr);
  std::exit(0);
}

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
  lock_ = std::make_unique<TNamedLock>(channel);
  if (lock_->Held()) {
    server_ = std::make_unique<TLocalServer>(1 + kHandOverBlockBytes, [this](const TBytes& r) { return Answer(r); });
    server_->OnReplied = [this] { AfterAnswer(); };
    server_->Listen(channel);
    return;
  }
  if (!lock_->Taken()) {
    // The lock could not be made at all (no runtime folder): run unguarded
    // rather than never start.
    return;
  }
  lock_.reset();

  // Second instance.
  std::this_thread::sleep_for(std::chrono::milliseconds(kSecondStartWaitMs));
  {
    TLocalClient client;
    if (FindFirstInstance(client)) HandOver(client);
  }
  EndProcess();
}

bool TZoRunOnce::FindFirstInstance(TLocalClient& client) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  if (!client.Connect(RunOnceChannelName(instanceName_), kCandidateTimeoutMs)) return false;
  const int used = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  const int left = kCandidateTimeoutMs - used;
  if (left <= 0) return false;
  TBytes query{kQuery};
  PutU32(query, kRunOnceMarker);
  // A first instance that hangs does not answer in time and is not taken.
  std::optional<TBytes> answer = client.Exchange(query, left, 8);
  return answer && *answer == QueryAnswer(instanceName_);
}

void TZoRunOnce::HandOver(TLocalClient& client) {
  TBytes request{kHandOver};
  TBytes block = BuildHandOverBlock(ProgramArguments());
  request.insert(request.end(), block.begin(), block.end());
  client.Exchange(request, kHandOverReplyMs, 4);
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
