// ClipboardKeeper: what the program last put on the clipboard stays
// pasteable after the program ends.
//
// An X11 selection lives only as long as its owner, so at exit the program
// hands its clipboard text on (HandClipboardOver), if the clipboard is still
// its own:
//
//   a clipboard manager runs  -> the manager's own hand-over: asked to save
//   (CLIPBOARD_MANAGER owned)    the clipboard (SAVE_TARGETS), the manager
//                                reads the text and answers; the program
//                                serves it meanwhile from a connection of
//                                its own and waits kManagerWaitMs at most
//   none runs, or the manager -> a keeper: the program itself started again,
//   does not answer in time      detached, with kClipboardKeeperArgument; it
//                                owns CLIPBOARD with the text only and serves
//                                it until another program takes the clipboard
//                                or the display goes away, as command-line
//                                clipboard tools do
//
// The text reaches the keeper as the bytes of a pipe on its standard input,
// never on the command line or in a file; the keeper says it owns the
// clipboard with one byte on its standard output. It inherits no other file
// of the program (no lock, no socket) and needs no toolkit: it talks to the
// X server through xcb alone. Text is 8-bit Latin-1, as all clipboard text of
// the program; it is served as STRING and TEXT (Latin-1) and as UTF8_STRING
// and text/plain;charset=utf-8 (UTF-8), with TARGETS, TIMESTAMP and MULTIPLE
// (several of these at once, as clipboard managers ask). At most
// kMostKeptBytes are handed on; a longer text is not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct xcb_connection_t;

constexpr const char* kClipboardKeeperArgument = "--keep-clipboard";
constexpr std::size_t kMostKeptBytes = 65536;
// How long a clipboard manager has to answer before the keeper takes over.
constexpr int kManagerWaitMs = 1000;

// The keeper's whole life: reads the text from standard input, takes the
// clipboard, serves it. Returns the process's exit code.
int RunClipboardKeeper();

// At exit, before the toolkit closes its display: hands the program's own
// clipboard text to the clipboard manager or to a keeper. Nothing on other
// platforms, or when the clipboard belongs to another program. Waits at most
// managerMs for the manager's answer and readyMs for a keeper to own the
// clipboard.
void HandClipboardOver(int readyMs = 2000, int managerMs = kManagerWaitMs);

// Owns CLIPBOARD through window (already its owner since ownedSince) and
// answers requests for latin1Text until another client takes the selection
// (returns true) or the connection ends (false). For the keeper and for
// tools that stand in for a clipboard manager.
bool ServeClipboardText(xcb_connection_t* c, std::uint32_t window, std::uint32_t ownedSince,
                        const std::string& latin1Text);

// Makes window (which must select property changes) the owner of CLIPBOARD;
// the server time of the change, 0 when another client kept it.
std::uint32_t TakeClipboard(xcb_connection_t* c, std::uint32_t window);
