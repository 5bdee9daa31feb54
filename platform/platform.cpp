#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/cd_audio.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/ports.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"
#include "platform/palette.h"
#include "platform/sound.h"
#include "platform/video.h"

DisplaySurface* display_surface = nullptr;
DisplaySurface game_surface;
int32_t platform_flags = 0;
uint8_t saved_video_mode = 0;
uint8_t saved_text_rows = 0;
uint8_t* real_mode_buffer = nullptr;
KeyboardBlock* key_block = nullptr;
uint8_t* ctrl_break_block = nullptr;
uint8_t* critical_error_block = nullptr;
volatile int32_t tick_count = 0;
void (*tick_hook)() = nullptr;
int32_t last_frame_tick = 0;
int32_t frame_ticks = kMinFrameTicks;
int32_t tick_event = -1;
uint32_t joystick_axes = 0;
int32_t joystick_present = 0;
int32_t (*platform_sound_start)(int32_t flags) = StartSoundDevice;
int32_t (*platform_set_screen_mode)(DisplaySurface* surface) = SetScreenMode;
int32_t platform_fatal_exit_code = 1;

namespace {

// The keyboard block is followed by the room its real-mode twin would have
// needed; only the block itself is used here.
constexpr uint16_t kKeyboardImageSize = 616;

void* keyboard_block_address = nullptr;
void* ctrl_break_address = nullptr;
void* critical_error_address = nullptr;

// Conventional-memory blocks: 32 entries, free when `block` is null.
struct DosMemoryEntry {
  uint8_t* block;
  uint32_t size;
};
DosMemoryEntry dos_memory[32];

void install_keyboard_pointers() {
  key_block = static_cast<KeyboardBlock*>(keyboard_block_address);
  ctrl_break_block = static_cast<uint8_t*>(ctrl_break_address);
  critical_error_block = static_cast<uint8_t*>(critical_error_address);
}

[[noreturn]] void exit_with_text(int code, const char* text) {
  std::fflush(stdout);
  MachineWriteError(text);
  MachineWriteError("\n");
  MachineExit(code);
}

}   // namespace

InterruptHook interrupt_hooks[3] = {
    // installed, interrupt, receives the block,  handler,          block size, block
    {0, 0x23, &ctrl_break_address, CtrlBreakIsr, 16, nullptr},
    {0, 0x24, &critical_error_address, CriticalErrorIsr, 16, nullptr},
    {0, 0x09, &keyboard_block_address, KeyboardIsr, 336, nullptr},
};

void PlatformToProgramStart() {
  for (int i = 0; i < 3; ++i)
    if (interrupt_hooks[i].installed) HookInterrupt(0, i);
  for (auto& e : dos_memory) {
    std::free(e.block);
    e = DosMemoryEntry{nullptr, 0};
  }
  display_surface = nullptr;
  platform_flags = 0;
  saved_video_mode = 0;
  saved_text_rows = 0;
  real_mode_buffer = nullptr;
  tick_count = 0;
  tick_hook = nullptr;
  last_frame_tick = 0;
  frame_ticks = kMinFrameTicks;
  tick_event = -1;
  joystick_axes = 0;
  joystick_present = 0;
  platform_sound_start = StartSoundDevice;
  platform_set_screen_mode = SetScreenMode;
  platform_fatal_exit_code = 1;
  install_keyboard_pointers();
}

uint8_t* AllocDosMemory(uint32_t bytes) {
  const uint32_t paragraphs = (bytes + 15) / 16;
  for (auto& e : dos_memory) {
    if (e.block) continue;
    e.block = static_cast<uint8_t*>(std::calloc(paragraphs * 16u + 16u, 1));
    if (e.block == nullptr) break;
    e.size = paragraphs * 16u;
    return e.block;
  }
  DosBufferFatal();
}

void FreeDosMemory(uint8_t* block) {
  if (block == nullptr) return;
  for (auto& e : dos_memory) {
    if (e.block != block) continue;
    std::free(e.block);
    e = DosMemoryEntry{nullptr, 0};
    return;
  }
}

void HookInterrupt(int install, int index) {
  if (index < 0 || index > 2) return;
  InterruptHook& hook = interrupt_hooks[index];
  if (install) {
    if (hook.installed) return;
    if (index == kHookKeyboard) {
      hook.block = AllocDosMemory(kKeyboardImageSize);
    } else {
      hook.block = std::malloc(hook.data_size);
      if (hook.block == nullptr) OutOfMemoryFatal();
    }
    *hook.data_variable = hook.block;
    std::memset(hook.block, 0, hook.data_size);
    install_keyboard_pointers();
    if (index == kHookKeyboard) KbcSetIrqHandler(KeyboardIsr);
    hook.installed = 1;
  } else {
    if (!hook.installed) return;
    hook.installed = 0;
    if (index == kHookKeyboard) {
      KbcSetIrqHandler(nullptr);
      FreeDosMemory(static_cast<uint8_t*>(hook.block));
    } else {
      std::free(hook.block);
    }
    hook.block = nullptr;
    *hook.data_variable = nullptr;
    install_keyboard_pointers();
  }
}

namespace {

void queue_code(KeyboardBlock& kb, uint8_t code) {
  if (kb.count == 64) return;   // a full ring drops the code
  kb.ring[kb.write_index] = code;
  kb.last_queued = code;
  ++kb.count;
  kb.write_index = uint8_t((kb.write_index + 1) % 64);
}

void press(KeyboardBlock& kb, uint8_t code) {
  if (kb.keys[code] == 0) {
    kb.keys[code] = 1;
    ++kb.held_count;
  }
}

void release(KeyboardBlock& kb, uint8_t code) {
  if (kb.keys[code] == 1) {
    kb.keys[code] = 0;
    --kb.held_count;
  }
}

}   // namespace

void KeyboardIsr() {
  const uint8_t b = PortIn8(0x60);
  if (key_block != nullptr) {
    KeyboardBlock& kb = *key_block;
    switch (kb.prefix_state) {
      case 0:
        if (b == 0xE0) {
          kb.prefix_state = 1;
        } else if (b == 0xE1) {
          kb.prefix_state = 2;
        } else if (b & 0x80) {
          release(kb, b & 0x7F);
        } else {
          press(kb, b);
          queue_code(kb, b);   // every auto-repeat is queued again
        }
        break;
      case 1:
        kb.prefix_state = 0;
        if (b & 0x80) {
          release(kb, b);   // the release byte already carries + 128
        } else {
          const uint8_t k = uint8_t(b + 128);
          press(kb, k);
          // 0xAA is the fake left Shift the keyboard sends around E0 keys
          // under Num Lock: held for the table, never queued.
          if (k != 0xAA) queue_code(kb, k);
        }
        break;
      case 2:
        kb.prefix_state = 3;
        break;
      default:
        if (b == 0x45) {
          kb.keys[0xC5] ^= 1;
          if (kb.keys[0xC5]) ++kb.held_count;
          else --kb.held_count;
        }
        kb.prefix_state = 0;
        break;
    }
  }
  PortOut8(0x20, 0x20);
}

void CtrlBreakIsr() {
  if (ctrl_break_block) ++ctrl_break_block[0];
}

void CriticalErrorIsr() {
  // The machine has no critical errors to report; the byte records a call.
  if (critical_error_block) critical_error_block[0] = 1;
}

uint8_t ReadKeyRing() {
  if (key_block == nullptr || key_block->count == 0) return 0;
  KeyboardBlock& kb = *key_block;
  --kb.count;
  const uint8_t code = kb.ring[kb.read_index];
  kb.read_index = uint8_t((kb.read_index + 1) % 64);
  return code;
}

void FlushKeyRing() {
  if (key_block == nullptr) return;
  key_block->read_index = 0;
  key_block->write_index = 0;
  key_block->count = 0;
}

void TimerTick() {
  tick_count = tick_count + 1;
  StepPaletteFade();
  if (tick_hook) tick_hook();
}

// The machine keeps its own clock right; nothing to resynchronise.
void SyncDosClock() {}

uint8_t GetBiosVideoMode() { return BiosGetVideoMode(); }
void SetBiosVideoMode(uint8_t mode) { BiosSetVideoMode(mode); }
uint8_t GetTextRows() { return 24; }
void RestoreTextMode(uint8_t) { BiosSetVideoMode(3); }

namespace {

constexpr uint16_t kSequencerIndex = 0x3C4, kGraphicsIndex = 0x3CE;
constexpr int32_t kFontRows = kTextFontBytes / 256;

// Index then data, the way the VGA's register pairs are written.
void write_vga_register(uint16_t index_port, uint8_t index, uint8_t value) {
  PortOut8(index_port, index);
  PortOut8(uint16_t(index_port + 1), value);
}

// Opens the font plane (plane 2) at 0xA0000; a load also aims the map mask at
// it and lets every bit of each byte through.
void open_font_plane(bool load) {
  write_vga_register(kSequencerIndex, kVgaSeqMemoryMode, 0x06);
  if (load) write_vga_register(kSequencerIndex, kVgaSeqMapMask, 0x04);
  write_vga_register(kGraphicsIndex, kVgaGcReadMap, 0x02);
  write_vga_register(kGraphicsIndex, kVgaGcMode, 0x00);
  write_vga_register(kGraphicsIndex, kVgaGcMisc, 0x05);
  if (load) write_vga_register(kGraphicsIndex, kVgaGcBitMask, 0xFF);
}

// Back to text-mode access: odd/even, planes 0 and 1 after a load, text
// memory at 0xB0000 on a monochrome monitor and 0xB8000 on a colour one.
void close_font_plane(bool load) {
  write_vga_register(kSequencerIndex, kVgaSeqMemoryMode, 0x03);
  if (load) write_vga_register(kSequencerIndex, kVgaSeqMapMask, 0x03);
  write_vga_register(kGraphicsIndex, kVgaGcMode, 0x10);
  const bool monochrome = (BiosVideoControlByte() & 0x02) != 0;
  write_vga_register(kGraphicsIndex, kVgaGcMisc, monochrome ? 0x0A : 0x0E);
}

// A text screen the program was started from melts away before the mode
// changes: eight times, every even font row moves one pixel left and every
// odd one one pixel right, three retraces apart, until no glyph has ink.
void melt_text_screen() {
  std::unique_ptr<uint8_t[]> font(new (std::nothrow) uint8_t[kTextFontBytes]);
  if (!font) return;   // only the look of the start is lost
  SaveTextFont(font.get());
  for (int pass = 0; pass < 8; ++pass) {
    for (int32_t i = 0; i < kTextFontBytes; ++i) font[i] = (i & 1) ? uint8_t(font[i] >> 1) : uint8_t(font[i] << 1);
    for (int wait = 0; wait < 3; ++wait) WaitRetrace();
    LoadTextFont(font.get());
  }
}

}   // namespace

void SaveTextFont(uint8_t* buffer) {
  open_font_plane(false);
  for (int32_t c = 0; c < 256; ++c)
    for (int32_t row = 0; row < kFontRows; ++row)
      buffer[c * kFontRows + row] = VgaCpuRead8(uint32_t(c * kVgaFontSlotBytes + row));
  close_font_plane(false);
}

void LoadTextFont(const uint8_t* buffer) {
  open_font_plane(true);
  for (int32_t c = 0; c < 256; ++c)
    for (int32_t row = 0; row < kFontRows; ++row)
      VgaCpuWrite8(uint32_t(c * kVgaFontSlotBytes + row), buffer[c * kFontRows + row]);
  close_font_plane(true);
}

void InitPlatform(DisplaySurface* surface, int32_t flags) {
  display_surface = surface;
  platform_flags = flags;
  std::free(surface->buffer);   // a second start must not lose the old buffer
  surface->buffer = nullptr;
  saved_video_mode = GetBiosVideoMode();
  if (saved_video_mode == 3) saved_text_rows = GetTextRows();
  platform_sound_start(flags);
  if (flags & kPlatformCdAudio) InitCDAudio();
  if (saved_video_mode == 3) melt_text_screen();
  real_mode_buffer = AllocDosMemory(256);
  ScanVesaModes();
  platform_set_screen_mode(surface);
  for (int i = 0; i < 3; ++i) HookInterrupt(1, i);
  if ((flags & kPlatformNoJoystick) == 0) {
    joystick_axes = 0;
    for (uint32_t bit : {1u, 2u, 4u, 8u})
      if (ReadJoystickPort(bit)) joystick_axes |= bit;
    joystick_present = (joystick_axes & 3u) == 3u;
    CalibrateJoystick();
  } else {
    joystick_present = 0;
  }
  last_frame_tick = 0;
  tick_count = 0;
  tick_hook = nullptr;
  tick_event = TimerAddEvent(60, TimerTick);
}

void ShutdownPlatform() {
  StopSoundDevice();
  if (tick_event != -1) {
    TimerRemoveEvent(tick_event);
    tick_event = -1;
  }
  ShutdownCDAudio();
  for (int i = 0; i < 3; ++i) HookInterrupt(0, i);
  if (real_mode_buffer != nullptr) {
    FreeDosMemory(real_mode_buffer);
    real_mode_buffer = nullptr;
  }
  if (saved_video_mode == 3) RestoreTextMode(saved_text_rows);
  else SetBiosVideoMode(saved_video_mode);
  SyncDosClock();
}

void PlatformFatal(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ShutdownPlatform();
  exit_with_text(platform_fatal_exit_code, text);
}

void PlatformFileFatal(const char* format, ...) {
  // The error number first: shutting down may change it.
  const int error = errno;
  char text[1200];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, 1024, format, args);
  va_end(args);
  const size_t used = length < 0 ? 0 : std::min<size_t>(size_t(length), 1023);
  std::snprintf(text + used, sizeof text - used, ":%s", std::strerror(error));
  ShutdownPlatform();
  exit_with_text(platform_fatal_exit_code, text);
}

void DosBufferFatal() { PlatformFatal("Cannot allocate Real Mode buffer"); }
void OutOfMemoryFatal() { PlatformFatal("Out of memory."); }

void PlatformNormalExit(const char* text) {
  ShutdownPlatform();
  std::fflush(stdout);
  MachineWriteError(text);
  MachineWriteError("\n");
  MachineExit(0);
}
