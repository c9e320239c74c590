// The screen cast's PipeWire streams against a producer of our own: a
// video source stream on a private PipeWire daemon (with its session
// manager, which links the two), sending full frames, buffers of the
// pointer alone (size 0, flagged corrupted, as a compositor sends them when
// only the pointer moved), cursor id 0 and the stream's end, in each of
// the formats a compositor may choose.
#include <gtest/gtest.h>

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "CastPixels.h"
#include "platform/os/CastStream.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& met, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!met()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A PipeWire daemon and its session manager in a runtime folder of their own.
class TPrivatePipeWire {
 public:
  TPrivatePipeWire() {
    char tmpl[] = "/tmp/mavisto-pw-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    unsetenv("PIPEWIRE_REMOTE");
    // The session manager wants a session bus: one of the test's own.
    std::string bus = "unix:path=" + dir_ + "/bus";
    bus_ = Spawn({"dbus-daemon", "--session", "--nofork", "--address=" + bus}, dir_ + "/dbus.log");
    if (bus_ <= 0 || !WaitFor([&] { return fs::exists(dir_ + "/bus"); })) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    daemon_ = Spawn({"pipewire"}, dir_ + "/pipewire.log");
    up_ = daemon_ > 0 && WaitFor([&] { return fs::exists(dir_ + "/pipewire-0"); });
    if (!up_) return;
    // Without a logind (a container, a chroot) wireplumber's seat watch
    // fails and the whole session manager ends; nothing here needs it.
    const std::string conf = dir_ + "/config/wireplumber/bluetooth.lua.d";
    fs::create_directories(conf);
    std::ofstream(conf + "/51-mavisto-no-logind.lua") << "bluez_monitor.properties[\"with-logind\"] = false\n";
    manager_ = Spawn({"wireplumber"}, dir_ + "/wireplumber.log");
    up_ = manager_ > 0;
  }
  ~TPrivatePipeWire() {
    End(manager_);
    End(daemon_);
    End(bus_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  bool Up() const { return up_; }

 private:
  std::string dir_;
  pid_t bus_ = -1, daemon_ = -1, manager_ = -1;
  bool up_ = false;
};

TPrivatePipeWire* g_pipewire = nullptr;

class PipeWireEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    pw_init(nullptr, nullptr);
    g_pipewire = new TPrivatePipeWire;
  }
  void TearDown() override {
    delete g_pipewire;
    g_pipewire = nullptr;
  }
};
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PipeWireEnvironment);

constexpr int kWidth = 32, kHeight = 16;

spa_video_format SpaFormat(TCastFormat f) {
  switch (f) {
    case TCastFormat::BGRx: return SPA_VIDEO_FORMAT_BGRx;
    case TCastFormat::BGRA: return SPA_VIDEO_FORMAT_BGRA;
    case TCastFormat::RGBx: return SPA_VIDEO_FORMAT_RGBx;
    case TCastFormat::RGBA: return SPA_VIDEO_FORMAT_RGBA;
    case TCastFormat::xRGB: return SPA_VIDEO_FORMAT_xRGB;
    case TCastFormat::ARGB: return SPA_VIDEO_FORMAT_ARGB;
    case TCastFormat::xBGR: return SPA_VIDEO_FORMAT_xBGR;
    case TCastFormat::ABGR: return SPA_VIDEO_FORMAT_ABGR;
  }
  return SPA_VIDEO_FORMAT_BGRx;
}

// What the producer sends next.
struct TShot {
  bool frame = true;  // pixels; false: the pointer alone
  ColorRef (*colour)(int x, int y) = nullptr;
  bool cursor = true;          // cursor metadata at all
  std::uint32_t cursorId = 1;  // 0: not on this monitor
  TPoint position;
  std::vector<spa_meta_region> damage = {};  // none: the frame says nothing of what changed
};

// A screen of kWidth x kHeight as a compositor streams it.
class TProducer {
 public:
  TProducer(TCastFormat format, std::uint32_t cursorMetaSize, int buffers = 8)
      : format_(format), metaSize_(cursorMetaSize), buffers_(buffers) {
    loop_ = pw_thread_loop_new("test-producer", nullptr);
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    pw_thread_loop_start(loop_);
    pw_thread_loop_lock(loop_);
    core_ = pw_context_connect(context_, nullptr, 0);
    if (!core_) {
      pw_thread_loop_unlock(loop_);
      return;
    }
    static const pw_stream_events events = [] {
      pw_stream_events e{};
      e.version = PW_VERSION_STREAM_EVENTS;
      e.param_changed = &TProducer::OnParamChanged;
      e.process = &TProducer::OnProcess;
      e.state_changed = [](void* data, pw_stream_state, pw_stream_state state, const char*) {
        static_cast<TProducer*>(data)->state_ = state;
      };
      return e;
    }();
    stream_ =
        pw_stream_new(core_, "test-screen",
                      pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME, "test-screen", nullptr));
    pw_stream_add_listener(stream_, &listener_, &events, this);
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_rectangle size{kWidth, kHeight};
    spa_fraction rate{0, 1};
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SpaFormat(format_)), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate,
        SPA_POD_Fraction(&rate)));
    pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                      pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(loop_);
  }
  ~TProducer() {
    End();
    pw_thread_loop_stop(loop_);
    if (core_) pw_core_disconnect(core_);
    pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
  }

  std::uint32_t Node() {
    std::uint32_t id = SPA_ID_INVALID;
    WaitFor([&] {
      pw_thread_loop_lock(loop_);
      if (stream_) id = pw_stream_get_node_id(stream_);
      pw_thread_loop_unlock(loop_);
      return id != SPA_ID_INVALID;
    });
    return id;
  }
  bool Streaming() const { return state_ == PW_STREAM_STATE_STREAMING; }
  bool DamageNegotiated() const { return damageSeen_; }
  std::uint64_t FramesSent() const { return framesSent_; }
  // Sends a shot once the consumer is linked.
  bool Send(const TShot& shot) {
    if (!WaitFor([&] { return Streaming(); })) return false;
    pw_thread_loop_lock(loop_);
    pending_ = shot;
    havePending_ = true;
    pw_stream_trigger_process(stream_);
    pw_thread_loop_unlock(loop_);
    return WaitFor([&] {
      pw_thread_loop_lock(loop_);
      bool sent = !havePending_;
      if (!sent) pw_stream_trigger_process(stream_);
      pw_thread_loop_unlock(loop_);
      return sent;
    });
  }
  void End() {
    pw_thread_loop_lock(loop_);
    if (stream_) pw_stream_destroy(stream_);
    stream_ = nullptr;
    pw_thread_loop_unlock(loop_);
  }

 private:
  static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto* self = static_cast<TProducer*>(data);
    if (id != SPA_PARAM_Format || !param) return;
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const spa_pod* params[4];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(self->buffers_, 2, self->buffers_), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_size, SPA_POD_Int(kStride * kHeight), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(kStride),
        SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size, SPA_POD_Int(int(self->metaSize_))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(int(sizeof(spa_meta_header)))));
    params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size, SPA_POD_Int(int(sizeof(spa_meta_region) * kDamageRegions))));
    pw_stream_update_params(self->stream_, params, 4);
  }

  static void OnProcess(void* data) {
    auto* self = static_cast<TProducer*>(data);
    if (!self->havePending_) return;
    pw_buffer* b = pw_stream_dequeue_buffer(self->stream_);
    if (!b) return;
    const TShot& shot = self->pending_;
    spa_buffer* buf = b->buffer;
    spa_data& d = buf->datas[0];
    if (shot.frame && d.data) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          PutCastPixel(static_cast<std::uint8_t*>(d.data) + y * kStride + x * 4, self->format_, shot.colour(x, y),
                       0xFF);
      d.chunk->offset = 0;
      d.chunk->size = kStride * kHeight;
      d.chunk->stride = kStride;
      d.chunk->flags = SPA_CHUNK_FLAG_NONE;
    } else {
      // The pointer alone: garbage in the data that must not be read,
      // flagged corrupted, with no size or (every other one) a full one.
      if (d.data) std::memset(d.data, 0x5A, std::size_t(d.maxsize));
      d.chunk->offset = 0;
      d.chunk->size = self->pointerOnly_++ % 2 ? kStride * kHeight : 0;
      d.chunk->stride = kStride;
      d.chunk->flags = SPA_CHUNK_FLAG_CORRUPTED;
    }
    auto* cursor =
        static_cast<spa_meta_cursor*>(spa_buffer_find_meta_data(buf, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    if (cursor) {
      cursor->id = shot.cursor ? shot.cursorId : 0;
      cursor->flags = 0;
      cursor->position = {shot.position.X, shot.position.Y};
      cursor->hotspot = {3, 3};  // the position is the hotspot's: never added again
      cursor->bitmap_offset = 0;
    }
    if (spa_meta* m = spa_buffer_find_meta(buf, SPA_META_VideoDamage)) {
      // The regions, then an empty one that ends the list where there is room.
      auto* regions = static_cast<spa_meta_region*>(m->data);
      const std::size_t room = m->size / sizeof(spa_meta_region);
      std::memset(m->data, 0, m->size);
      for (std::size_t i = 0; i < shot.damage.size() && i < room; ++i) regions[i] = shot.damage[i];
      self->damageSeen_ = true;
    }
    if (shot.frame) self->framesSent_++;
    pw_stream_queue_buffer(self->stream_, b);
    self->havePending_ = false;
  }

  static constexpr int kStride = kWidth * 4 + 16;
  static constexpr int kDamageRegions = 4;
  std::atomic<bool> damageSeen_{false};
  TCastFormat format_;
  std::uint32_t metaSize_;
  int buffers_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;
  spa_hook listener_{};
  std::atomic<pw_stream_state> state_{PW_STREAM_STATE_UNCONNECTED};
  TShot pending_;
  bool havePending_ = false;
  std::atomic<std::uint64_t> framesSent_{0};
  int pointerOnly_ = 0;
};

ColorRef Stripes(int x, int y) { return RGB(x * 7, 255 - y * 9, (x + y) * 3); }
ColorRef Flat(int, int) { return RGB(10, 20, 30); }

// The consumer: a store of one monitor at (100, 50) and its stream.
struct TConsumer {
  TFrameStore store{{Bounds(100, 50, kWidth, kHeight)}};
  TCastStream stream;
  std::atomic<int> events{0};
  explicit TConsumer(std::uint32_t node) : stream(store, -1, {node}) {
    stream.OnEvent = [this] { ++events; };
  }
  bool Shows(ColorRef (*colour)(int, int)) {
    store.Take();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (store.PixelAt({100 + x, 50 + y}) != colour(x, y)) return false;
    return true;
  }
  bool PointerAt(TPoint p) { return store.Pointer().Place == TPointerPlace::On && store.Pointer().Position == p; }
};

// Sends a shot until the consumer shows what it should: the first buffers
// may go out while the consumer is still taking its own (a compositor, too,
// sends again with the next change).
bool Deliver(TProducer& producer, const TShot& shot, const std::function<bool()>& shown) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (!producer.Send(shot)) return false;
    if (WaitFor(shown, 0.2)) return true;
  }
  return false;
}

class CastStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_pipewire || !g_pipewire->Up()) GTEST_SKIP() << "pipewire or wireplumber is not installed";
  }
};

TEST_F(CastStreamTest, FullFramesArriveInEveryFormatWithThePointer) {
  const TCastFormat formats[] = {TCastFormat::BGRx, TCastFormat::BGRA, TCastFormat::RGBx, TCastFormat::RGBA,
                                 TCastFormat::xRGB, TCastFormat::ARGB, TCastFormat::xBGR, TCastFormat::ABGR};
  for (TCastFormat f : formats) {
    SCOPED_TRACE(int(f));
    TProducer producer(f, TCastStream::kCursorMetaMax);
    TConsumer consumer(producer.Node());
    ASSERT_TRUE(consumer.stream.Start()) << consumer.stream.Error();
    EXPECT_TRUE(Deliver(producer, {true, Stripes, true, 1, {5, 3}}, [&] { return consumer.Shows(Stripes); }));
    EXPECT_TRUE(consumer.PointerAt({105, 53})) << "the hotspot is the position";
    EXPECT_FALSE(consumer.store.Ended());
    EXPECT_EQ(consumer.store.CopiedBytes(), 0u) << "held in the stream's buffers, not copied";
  }
}

TEST_F(CastStreamTest, BuffersOfThePointerAloneMoveItAndKeepTheFrame) {
  TProducer producer(TCastFormat::BGRx, TCastStream::kCursorMetaMax);
  TConsumer consumer(producer.Node());
  ASSERT_TRUE(consumer.stream.Start()) << consumer.stream.Error();
  ASSERT_TRUE(Deliver(producer, {true, Stripes, true, 1, {1, 1}}, [&] { return consumer.Shows(Stripes); }));
  for (int x = 2; x < 12; ++x)
    EXPECT_TRUE(Deliver(producer, {false, nullptr, true, 1, {x, 9}}, [&] {
      return consumer.PointerAt({100 + x, 59});
    }));
  // Every frame taken is one the producer sent as a frame (it may have sent
  // one twice); a buffer of the pointer alone carries garbage pixels.
  EXPECT_LE(consumer.store.Published(), producer.FramesSent()) << "a buffer without pixels became a frame";
  EXPECT_TRUE(consumer.Shows(Stripes));
  // Cursor id 0: the pointer is on no streamed monitor; then back.
  EXPECT_TRUE(Deliver(producer, {false, nullptr, true, 0, {0, 0}},
                      [&] { return consumer.store.Pointer().Place == TPointerPlace::Away; }));
  EXPECT_TRUE(Deliver(producer, {true, Flat, true, 1, {4, 4}}, [&] { return consumer.Shows(Flat); }));
  EXPECT_TRUE(consumer.PointerAt({104, 54}));
  EXPECT_GT(consumer.events.load(), 0);
}

// The compositor's damage: once the consumer's buffers hold the picture, a
// frame whose pixels all differ changes only where its damage says. A
// region far beyond the frame (its corner at the most negative position,
// the largest size) is clipped to it, never read past.
TEST_F(CastStreamTest, FramesWithDamageChangeOnlyThere) {
  // Three buffers: too few to hold one, each frame is copied.
  TProducer producer(TCastFormat::BGRx, TCastStream::kCursorMetaMax, 3);
  TConsumer consumer(producer.Node());
  ASSERT_TRUE(consumer.stream.Start()) << consumer.stream.Error();
  ASSERT_TRUE(Deliver(producer, {true, Stripes, true, 1, {1, 1}}, [&] { return consumer.Shows(Stripes); }));
  ASSERT_TRUE(producer.DamageNegotiated()) << "the stream took no damage metadata";
  // Pictures with one pixel of damage until three in a row copied only
  // that pixel: each of the store's buffers holds the picture then.
  const spa_meta_region corner{{{0, 0}, {1, 1}}};
  int inARow = 0;
  for (int i = 0; i < 50 && inARow < 3; ++i) {
    std::uint64_t was = consumer.store.Published(), bytes = consumer.store.CopiedBytes();
    ASSERT_TRUE(Deliver(producer, {true, Stripes, true, 1, {1, 1}, {corner}},
                        [&] { return consumer.store.Published() > was; }));
    inARow = consumer.store.CopiedBytes() - bytes <= 4 * (consumer.store.Published() - was) ? inARow + 1 : 0;
  }
  ASSERT_EQ(inARow, 3) << "the pictures never came with their damage alone";
  const spa_meta_region box{{{2, 3}, {5, 4}}};
  const spa_meta_region far{{{INT32_MIN, 9}, {UINT32_MAX, 1}}};
  auto expected = [&](int x, int y) {
    bool hit = (x >= 2 && x < 7 && y >= 3 && y < 7) || y == 9 || (x == 0 && y == 0);
    return hit ? Flat(x, y) : Stripes(x, y);
  };
  std::uint64_t was = consumer.stream.Counts().damaged;
  EXPECT_TRUE(Deliver(producer, {true, Flat, true, 1, {1, 1}, {box, far}}, [&] {
    consumer.store.Take();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (consumer.store.PixelAt({100 + x, 50 + y}) != expected(x, y)) return false;
    return true;
  })) << "the damage was not kept to";
  EXPECT_GT(consumer.stream.Counts().damaged, was);
}

// Consumers that come and go on one node, as the journeys' screen grabs
// do on the compositor's: each holds frames in the producer's buffers while
// it runs, and gives them back when it goes, so the next one still gets
// pictures (buffers kept at the end are lost to the producer's pool).
TEST_F(CastStreamTest, AConsumerThatGoesGivesItsHeldBuffersBack) {
  TProducer producer(TCastFormat::BGRx, TCastStream::kCursorMetaMax, 4);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    TConsumer consumer(producer.Node());
    ASSERT_TRUE(consumer.stream.Start()) << consumer.stream.Error();
    auto colour = round % 2 ? Flat : Stripes;
    ASSERT_TRUE(Deliver(producer, {true, colour, true, 1, {1, 1}}, [&] { return consumer.Shows(colour); }));
    ASSERT_TRUE(Deliver(producer, {true, colour, true, 1, {2, 2}}, [&] { return consumer.PointerAt({102, 52}); }));
  }
}

TEST_F(CastStreamTest, TheSmallestCursorMetadataStillCarriesThePointer) {
  TProducer producer(TCastFormat::RGBx, TCastStream::kCursorMetaMin);
  TConsumer consumer(producer.Node());
  ASSERT_TRUE(consumer.stream.Start()) << consumer.stream.Error();
  EXPECT_TRUE(Deliver(producer, {true, Flat, true, 1, {31, 15}}, [&] { return consumer.Shows(Flat); }));
  EXPECT_TRUE(consumer.PointerAt({131, 65}));
}

TEST_F(CastStreamTest, TheEndOfTheStreamEndsTheStore) {
  auto producer = std::make_unique<TProducer>(TCastFormat::BGRx, TCastStream::kCursorMetaMax);
  TConsumer consumer(producer->Node());
  ASSERT_TRUE(consumer.stream.Start()) << consumer.stream.Error();
  ASSERT_TRUE(Deliver(*producer, {true, Flat, true, 1, {0, 0}}, [&] { return consumer.Shows(Flat); }));
  producer.reset();
  EXPECT_TRUE(WaitFor([&] { return consumer.store.Ended(); })) << "the stream's end went unnoticed";
  consumer.store.Take();
  EXPECT_FALSE(consumer.store.Complete());
}

TEST_F(CastStreamTest, NoDaemonIsAnErrorNotAHang) {
  TFrameStore store({Bounds(0, 0, 1, 1)});
  std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", "/nonexistent-mavisto", 1);
  TCastStream stream(store, -1, {1});
  bool started = stream.Start();
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_FALSE(started);
  EXPECT_FALSE(stream.Error().empty());
}

}  // namespace
