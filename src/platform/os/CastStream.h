// CastStream: the PipeWire side of the screen cast. One video stream per
// monitor node, on a thread loop of its own, writing into a TFrameStore.
// No Qt.
//
// Each stream asks for raw video in shared memory (MemFd or MemPtr, no
// DMA-BUF: nothing here has a GPU to read it with), in any of the 4-byte
// formats of FrameStore.h, and for cursor metadata of any size from a
// 1 x 1 cursor bitmap up to 384 x 384 (kCursorMetaMax bytes; a compositor
// whose cursor does not fit the range drops the metadata, pointer position
// and all).
//
// What a buffer carries, and what the store takes from it:
//   cursor metadata, id != 0      the pointer's hotspot on that monitor (the
//                                 position is the hotspot: nothing is added)
//   cursor metadata, id 0         the pointer is not on that monitor
//   data of size > 0              a full frame: held in its buffer by the
//                                 store (no copy) while the stream's pool
//                                 has kHoldWith buffers or more, else
//                                 copied into the store
//   video damage metadata         what of that frame changed: only that is
//                                 copied (checked against the frame; a list
//                                 longer than kMostDamage, or none, copies
//                                 the whole frame)
//   size 0, or flagged corrupted  nothing but the pointer: the frame stays
// Of the buffers waiting at once only the newest frame is taken. A held
// buffer goes back to the stream when the store gives it back; when the
// stream drops its buffers (a new format, the end) the store's hold is
// revoked first (FrameStore.h).
// Buffers are checked before they are read: offsets, sizes and strides
// inside the mapped memory, the format's 4 bytes a pixel.
//
// Everything arrives on the stream thread; OnEvent (if set) runs there
// after each change the store took (a frame, the pointer, an end), so the
// reader's side can wake. A stream that errs or is disconnected ends the
// store (PutEnd), and so does a node that leaves the registry (the
// compositor stopped casting). Nothing arrives while nothing on the screen
// changes, and then this thread sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/FrameStore.h"

class TCastStream {
 public:
  // 384 x 384 RGBA behind the cursor and bitmap headers.
  static const std::uint32_t kCursorMetaMax;
  static const std::uint32_t kCursorMetaMin;
  static constexpr int kMostDamage = 64;  // damage rectangles a buffer may carry

  // nodes[i] streams monitor i of store. fd: a PipeWire remote of the
  // portal's, owned from here on (closed with the stream); -1 connects to
  // the user's own daemon.
  TCastStream(TFrameStore& store, int fd, std::vector<std::uint32_t> nodes);
  ~TCastStream();  // stops the thread; no store call runs after it
  TCastStream(const TCastStream&) = delete;
  TCastStream& operator=(const TCastStream&) = delete;

  std::function<void()> OnEvent;  // on the stream thread; set before Start

  // Connects and starts the streams; false (with Error()) when PipeWire
  // cannot be reached.
  bool Start();
  // Set once the stream thread has given up (on that thread's word).
  std::string Error() const;
  // Pauses or resumes every stream (the session and the connection stay);
  // the program closes its session instead (ScreenCastReader.h), this is
  // for bench/process/cast_start's figure of the other way.
  void SetActive(bool active);

  // What came so far (any thread; for figures and traces).
  struct TCounts {
    std::uint64_t buffers = 0;      // every buffer taken off the streams
    std::uint64_t frames = 0;       // of them with a picture
    std::uint64_t damaged = 0;      // of those with damage that was used
    std::int64_t pointerAtNs = -1;  // steady clock of the last pointer position
    // Steady clock of the start's steps: connected to PipeWire, the first
    // format agreed, the first picture (-1: not yet).
    std::int64_t connectedAtNs = -1, formatAtNs = -1, firstFrameAtNs = -1;
  };
  TCounts Counts() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
