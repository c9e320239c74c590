#include "platform/os/CastStream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <span>
#include <utility>

#include "platform/os/SteadyClock.h"

namespace {

constexpr std::uint32_t CursorMetaSize(std::uint32_t w, std::uint32_t h) {
  return std::uint32_t(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + w * h * 4;
}

struct TFormatPair {
  spa_video_format spa;
  TCastFormat ours;
};
constexpr TFormatPair kFormats[] = {
    {SPA_VIDEO_FORMAT_BGRx, TCastFormat::BGRx}, {SPA_VIDEO_FORMAT_BGRA, TCastFormat::BGRA},
    {SPA_VIDEO_FORMAT_RGBx, TCastFormat::RGBx}, {SPA_VIDEO_FORMAT_RGBA, TCastFormat::RGBA},
    {SPA_VIDEO_FORMAT_xRGB, TCastFormat::xRGB}, {SPA_VIDEO_FORMAT_ARGB, TCastFormat::ARGB},
    {SPA_VIDEO_FORMAT_xBGR, TCastFormat::xBGR}, {SPA_VIDEO_FORMAT_ABGR, TCastFormat::ABGR},
};

void InitPipeWire() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

}  // namespace

const std::uint32_t TCastStream::kCursorMetaMax = CursorMetaSize(384, 384);
const std::uint32_t TCastStream::kCursorMetaMin = CursorMetaSize(1, 1);

struct TCastStream::TImpl {
  // One monitor's stream.
  struct TNodeStream {
    TImpl* owner = nullptr;
    int monitor = 0;
    std::uint32_t node = 0;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    bool formatKnown = false;
    TCastFormat format = TCastFormat::BGRx;
    int width = 0, height = 0;
    bool streamed = false;  // reached the streaming state once
    int buffersNow = 0;     // in the stream's pool
    // Buffers the store holds (at most two, and one in passing).
    std::array<pw_buffer*, 4> held{};
  };
  // With this many buffers in the pool, the store holds frames in them
  // instead of copying: the compositor keeps enough to draw into.
  static constexpr int kHoldWith = 4;

  TFrameStore& store;
  int fd;
  std::vector<std::uint32_t> nodes;
  std::function<void()>* onEvent = nullptr;
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook coreListener{};
  pw_registry* registry = nullptr;
  spa_hook registryListener{};
  std::vector<std::unique_ptr<TNodeStream>> streams;
  mutable std::mutex errorLock;
  std::string error;
  std::array<TRect, kMostDamage> damage;  // the stream thread's
  std::atomic<std::uint64_t> buffers{0}, frames{0}, damaged{0};
  std::atomic<std::int64_t> pointerAtNs{-1};
  std::atomic<std::int64_t> connectedAtNs{-1}, formatAtNs{-1}, firstFrameAtNs{-1};

  TImpl(TFrameStore& s, int f, std::vector<std::uint32_t> n) : store(s), fd(f), nodes(std::move(n)) {}

  void Notify() {
    if (onEvent && *onEvent) (*onEvent)();
  }
  void Fail(const std::string& why) {
    {
      std::lock_guard<std::mutex> hold(errorLock);
      if (error.empty()) error = why;
    }
    for (int m = 0; m < store.Monitors(); ++m) store.PutEnd(m);
    Notify();
  }

  static void OnCoreError(void* data, std::uint32_t id, int, int res, const char* message) {
    auto* self = static_cast<TImpl*>(data);
    // NOTE: the remote going away (the portal closed the session) comes as
    // an error of the core object with -EPIPE.
    if (id == PW_ID_CORE) self->Fail(std::string("PipeWire: ") + (message ? message : spa_strerror(res)));
  }

  // NOTE: a stream whose node goes away (the compositor stopped casting)
  // only pauses; the node's global leaving the registry says it ended.
  static void OnGlobalRemoved(void* data, std::uint32_t id) {
    auto* self = static_cast<TImpl*>(data);
    for (const auto& s : self->streams)
      if (s->node == id) self->Fail("the screen's stream ended");
  }

  static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto* s = static_cast<TNodeStream*>(data);
    if (state == PW_STREAM_STATE_STREAMING) s->streamed = true;
    if (state == PW_STREAM_STATE_ERROR)
      s->owner->Fail(std::string("PipeWire stream: ") + (error ? error : "error"));
    else if (state == PW_STREAM_STATE_UNCONNECTED && s->streamed)
      s->owner->Fail("PipeWire stream: disconnected");
  }

  static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto* s = static_cast<TNodeStream*>(data);
    if (id != SPA_PARAM_Format || !param) return;
    std::uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
      return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) return;
    if (s->owner->formatAtNs.load(std::memory_order_relaxed) < 0)
      s->owner->formatAtNs.store(SteadyNs(), std::memory_order_relaxed);
    s->formatKnown = false;
    for (const TFormatPair& f : kFormats)
      if (f.spa == info.format) s->format = f.ours, s->formatKnown = true;
    s->width = int(info.size.width);
    s->height = int(info.size.height);
    // Shared memory only, and the cursor's metadata in any size we can take.
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    const spa_pod* params[4];
    params[0] = static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
                                   SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(int(CursorMetaSize(64, 64)), int(kCursorMetaMin), int(kCursorMetaMax))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(int(sizeof(spa_meta_header)))));
    // What changed in each frame, where the compositor says it.
    constexpr int kRegion = int(sizeof(spa_meta_region));
    params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(kRegion * 16, kRegion, kRegion * kMostDamage)));
    pw_stream_update_params(s->stream, params, 4);
  }

  static void OnProcess(void* data) {
    auto* s = static_cast<TNodeStream*>(data);
    // Only the newest buffer matters: older ones go straight back, but
    // each may carry the pointer, so all are looked at in order.
    pw_buffer* newest = nullptr;
    bool skipped = false;  // an older picture went back untaken: its damage is lost
    while (pw_buffer* b = pw_stream_dequeue_buffer(s->stream)) {
      if (newest) {
        skipped = skipped || HasPicture(*newest->buffer);
        pw_stream_queue_buffer(s->stream, newest);
      }
      newest = b;
      s->owner->buffers.fetch_add(1, std::memory_order_relaxed);
      s->owner->TakePointer(*s, *b->buffer);
    }
    if (!newest) return;
    if (!s->owner->TakeFrame(*s, *newest, skipped)) pw_stream_queue_buffer(s->stream, newest);
    s->owner->Notify();
  }

  // The buffer carries pixels, not the pointer alone.
  static bool HasPicture(spa_buffer& buffer) {
    auto* header =
        static_cast<spa_meta_header*>(spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
    if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED)) return false;
    if (buffer.n_datas < 1 || !buffer.datas[0].data || !buffer.datas[0].chunk) return false;
    const spa_chunk& c = *buffer.datas[0].chunk;
    return c.size != 0 && !(c.flags & SPA_CHUNK_FLAG_CORRUPTED);
  }

  static void OnAddBuffer(void* data, pw_buffer*) { ++static_cast<TNodeStream*>(data)->buffersNow; }

  static void OnRemoveBuffer(void* data, pw_buffer* b) {
    auto* s = static_cast<TNodeStream*>(data);
    --s->buffersNow;
    // The buffer's memory goes now: no read may be inside it after this.
    for (pw_buffer*& h : s->held)
      if (h == b) {
        s->owner->store.Revoke(s->monitor);
        s->held.fill(nullptr);  // the store gives none of them back now
        return;
      }
  }

  // The store no longer needs a held frame's buffer: back to the stream.
  void Returned(int monitor, void* token) {
    TNodeStream& s = *streams[std::size_t(monitor)];
    auto* b = static_cast<pw_buffer*>(token);
    for (pw_buffer*& h : s.held)
      if (h == b) h = nullptr;
    pw_stream_queue_buffer(s.stream, b);
  }

  void TakePointer(const TNodeStream& s, spa_buffer& buffer) {
    auto* cursor =
        static_cast<spa_meta_cursor*>(spa_buffer_find_meta_data(&buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    if (!cursor) return;
    pointerAtNs.store(SteadyNs(), std::memory_order_relaxed);
    // The position is the hotspot's already.
    if (cursor->id == 0)
      store.PutPointerAway(s.monitor);
    else
      store.PutPointer(s.monitor, {cursor->position.x, cursor->position.y}, s.width, s.height);
  }

  // True when the store holds the buffer now (it gives it back later).
  // skipped: a picture before it was not taken, so its damage says too little.
  bool TakeFrame(TNodeStream& s, pw_buffer& whole, bool skipped) {
    spa_buffer& buffer = *whole.buffer;
    // A buffer of the pointer alone: no pixels in it.
    if (!s.formatKnown || !HasPicture(buffer)) return false;
    const spa_data& d = buffer.datas[0];
    const spa_chunk& c = *d.chunk;
    if (c.offset > d.maxsize || c.size > d.maxsize - c.offset) return false;
    int stride = c.stride != 0 ? c.stride : s.width * 4;
    TCastFrame f{static_cast<const std::uint8_t*>(d.data) + c.offset, c.size, s.width, s.height, stride, s.format};
    bool held = false, put = false;
    std::span<const TRect> changed;
    auto slot = std::find(s.held.begin(), s.held.end(), nullptr);
    if (s.buffersNow >= kHoldWith && slot != s.held.end()) {
      *slot = &whole;
      put = held = store.PutHeld(s.monitor, f, &whole);
      if (!held) *slot = nullptr;
    } else {
      if (!skipped) changed = Damage(buffer);
      put = store.PutFrame(s.monitor, f, changed);
    }
    if (put) {
      if (frames.fetch_add(1, std::memory_order_relaxed) == 0)
        firstFrameAtNs.store(SteadyNs(), std::memory_order_relaxed);
      if (!changed.empty()) damaged.fetch_add(1, std::memory_order_relaxed);
    }
    return held;
  }

  // The buffer's damage as rectangles, or none (the whole frame). The list
  // ends at its first empty region (as the compositor marks its end) or at
  // the end of the metadata; the store clips each to the frame.
  std::span<const TRect> Damage(spa_buffer& buffer) {
    const spa_meta* meta = spa_buffer_find_meta(&buffer, SPA_META_VideoDamage);
    if (!meta || !meta->data || meta->size < sizeof(spa_meta_region)) return {};
    const auto* regions = static_cast<const spa_meta_region*>(meta->data);
    const std::size_t n = meta->size / sizeof(spa_meta_region);
    // Beyond any frame's side: far enough to clip, never an overflow.
    auto clamp = [](std::int64_t v) {
      constexpr std::int64_t kFar = 4 * std::int64_t(TFrameStore::kMaxSide);
      return int(std::clamp<std::int64_t>(v, -kFar, kFar));
    };
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const spa_meta_region& r = regions[i];
      if (!spa_meta_region_is_valid(&r)) break;
      if (count == damage.size()) return {};  // more than we keep: the whole frame
      const std::int64_t x = r.region.position.x, y = r.region.position.y;
      damage[count++] = Rect(clamp(x), clamp(y), clamp(x + std::int64_t(r.region.size.width)),
                             clamp(y + std::int64_t(r.region.size.height)));
    }
    return {damage.data(), count};
  }

  bool Start() {
    InitPipeWire();
    static const pw_core_events coreEvents = [] {
      pw_core_events e{};
      e.version = PW_VERSION_CORE_EVENTS;
      e.error = &TImpl::OnCoreError;
      return e;
    }();
    static const pw_stream_events streamEvents = [] {
      pw_stream_events e{};
      e.version = PW_VERSION_STREAM_EVENTS;
      e.state_changed = &TImpl::OnStateChanged;
      e.param_changed = &TImpl::OnParamChanged;
      e.process = &TImpl::OnProcess;
      e.add_buffer = &TImpl::OnAddBuffer;
      e.remove_buffer = &TImpl::OnRemoveBuffer;
      return e;
    }();
    store.OnReturn = [this](int monitor, void* token) { Returned(monitor, token); };
    loop = pw_thread_loop_new("mavisto-cast", nullptr);
    if (!loop) return SetError("PipeWire: no thread loop");
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    if (!context) return SetError("PipeWire: no context");
    if (pw_thread_loop_start(loop) < 0) return SetError("PipeWire: the thread did not start");
    pw_thread_loop_lock(loop);
    core = fd >= 0 ? pw_context_connect_fd(context, fd, nullptr, 0) : pw_context_connect(context, nullptr, 0);
    fd = -1;  // the core owns it now, or closed it on failure
    if (!core) {
      pw_thread_loop_unlock(loop);
      return SetError("PipeWire cannot be reached");
    }
    connectedAtNs.store(SteadyNs(), std::memory_order_relaxed);
    pw_core_add_listener(core, &coreListener, &coreEvents, this);
    static const pw_registry_events registryEvents = [] {
      pw_registry_events e{};
      e.version = PW_VERSION_REGISTRY_EVENTS;
      e.global_remove = &TImpl::OnGlobalRemoved;
      return e;
    }();
    registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    if (registry) pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      auto s = std::make_unique<TNodeStream>();
      s->owner = this;
      s->monitor = int(i);
      s->node = nodes[i];
      s->stream = pw_stream_new(core, "mavisto",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                  PW_KEY_MEDIA_ROLE, "Screen", nullptr));
      if (!s->stream) {
        pw_thread_loop_unlock(loop);
        return SetError("PipeWire: no stream");
      }
      pw_stream_add_listener(s->stream, &s->listener, &streamEvents, s.get());
      std::uint8_t buffer[1024];
      spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
      spa_rectangle defSize{1280, 720}, minSize{1, 1},
          maxSize{std::uint32_t(TFrameStore::kMaxSide), std::uint32_t(TFrameStore::kMaxSide)};
      spa_fraction defRate{0, 1}, minRate{0, 1}, maxRate{1000, 1};
      const spa_pod* params[1];
      params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
          &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
          SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
          SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                 SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                                 SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
          SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defSize, &minSize, &maxSize),
          SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defRate, &minRate, &maxRate)));
      int r = pw_stream_connect(s->stream, PW_DIRECTION_INPUT, s->node,
                                pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
      streams.push_back(std::move(s));
      if (r < 0) {
        pw_thread_loop_unlock(loop);
        return SetError(std::string("PipeWire: the stream did not connect: ") + spa_strerror(r));
      }
    }
    pw_thread_loop_unlock(loop);
    return true;
  }

  bool SetError(const std::string& why) {
    std::lock_guard<std::mutex> hold(errorLock);
    error = why;
    return false;
  }

  ~TImpl() {
    if (loop) pw_thread_loop_stop(loop);
    // NOTE: buffers a consumer still holds when it goes are lost to the
    // producer's pool for good (mutter's, for the next consumer of its
    // node): every held one goes back first.
    for (auto& s : streams) {
      if (!s->stream) continue;
      store.Revoke(s->monitor);
      for (pw_buffer*& h : s->held)
        if (h) pw_stream_queue_buffer(s->stream, std::exchange(h, nullptr));
    }
    for (auto& s : streams)
      if (s->stream) pw_stream_destroy(s->stream);
    streams.clear();
    store.OnReturn = nullptr;
    if (registry) pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    if (core) pw_core_disconnect(core);
    if (context) pw_context_destroy(context);
    if (loop) pw_thread_loop_destroy(loop);
    if (fd >= 0) close(fd);
  }
};

TCastStream::TCastStream(TFrameStore& store, int fd, std::vector<std::uint32_t> nodes)
    : impl_(std::make_unique<TImpl>(store, fd, std::move(nodes))) {
  impl_->onEvent = &OnEvent;
}

TCastStream::~TCastStream() = default;

bool TCastStream::Start() { return impl_->Start(); }

void TCastStream::SetActive(bool active) {
  if (!impl_->loop) return;
  pw_thread_loop_lock(impl_->loop);
  for (auto& s : impl_->streams)
    if (s->stream) pw_stream_set_active(s->stream, active);
  pw_thread_loop_unlock(impl_->loop);
}

TCastStream::TCounts TCastStream::Counts() const {
  TCounts c;
  c.buffers = impl_->buffers.load(std::memory_order_relaxed);
  c.frames = impl_->frames.load(std::memory_order_relaxed);
  c.damaged = impl_->damaged.load(std::memory_order_relaxed);
  c.pointerAtNs = impl_->pointerAtNs.load(std::memory_order_relaxed);
  c.connectedAtNs = impl_->connectedAtNs.load(std::memory_order_relaxed);
  c.formatAtNs = impl_->formatAtNs.load(std::memory_order_relaxed);
  c.firstFrameAtNs = impl_->firstFrameAtNs.load(std::memory_order_relaxed);
  return c;
}

std::string TCastStream::Error() const {
  std::lock_guard<std::mutex> hold(impl_->errorLock);
  return impl_->error;
}
