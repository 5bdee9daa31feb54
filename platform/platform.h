// Platform start-up and shutdown, the keyboard interrupt handler with its key
// table and ring, the 60 Hz tick and the platform's fatal exit.
#pragma once
#include <cstdint>

struct DisplaySurface {
  int16_t width = 320;
  int16_t height = 200;
  uint16_t mouse_x_speed = 25;
  uint16_t mouse_y_speed = 25;
  uint16_t mouse_double_speed = 50;
  uint8_t* buffer = nullptr;   // 8-bit frame buffer, rows of `width` bytes
  int16_t copy_kind = 0;       // after a mode set: 0 VGA 13h copy, 1 VESA banked copy
  int16_t rect_x = 0, rect_y = 0, rect_w = 320, rect_h = 200;
};

// Key table, ring and decoder state shared by the keyboard handler and readers.
struct KeyboardBlock {
  uint8_t keys[256];   // 1 = held; E0 keys at code + 128; 197 = Pause toggle
  uint8_t ring[64];    // pressed codes in arrival order
  uint8_t write_index;
  uint8_t read_index;
  uint8_t count;
  uint8_t prefix_state;   // 0 none, 1 after E0, 2 after E1, 3 after the byte after E1
  uint8_t last_queued;
  uint8_t held_count;
};

enum PlatformFlags : int32_t {
  kPlatformAlwaysSet = 0x1,
  kPlatformNoSound = 0x2,
  kPlatformCdAudio = 0x4,
  kPlatformNoJoystick = 0x8,
  kPlatformNoMouse = 0x10,
};

// One entry of the interrupt hook table (0 Ctrl-Break, 1 critical error,
// 2 keyboard). The data block of a hook is zeroed at install.
struct InterruptHook {
  uint16_t installed;
  uint16_t interrupt;
  void** data_variable;   // receives the address of the data block
  void (*pm_handler)();
  uint16_t data_size;
  void* block;   // the data block while installed
};
constexpr int kHookCtrlBreak = 0, kHookCriticalError = 1, kHookKeyboard = 2;
extern InterruptHook interrupt_hooks[3];

extern DisplaySurface* display_surface;
// The game's screen record: filled at start-up, shown through display_surface.
extern DisplaySurface game_surface;
extern int32_t platform_flags;
extern uint8_t saved_video_mode;
extern uint8_t saved_text_rows;
extern uint8_t* real_mode_buffer;
extern KeyboardBlock* key_block;
extern uint8_t* ctrl_break_block;
extern uint8_t* critical_error_block;
extern volatile int32_t tick_count;
extern void (*tick_hook)();
extern int32_t last_frame_tick;
// A frame is shown at least this many ticks after the one before (30 Hz).
constexpr int32_t kMinFrameTicks = 2;
// Ticks the frame shown last took: the world, the flashing texts and the
// animations advance by them.
extern int32_t frame_ticks;
extern int32_t tick_event;
extern uint32_t joystick_axes;
extern int32_t joystick_present;

// The sound and screen steps of InitPlatform. The game's are
// StartSoundDevice and SetScreenMode; the installer puts its own in (it only
// reads the sound settings, and sizes the screen buffer exactly).
extern int32_t (*platform_sound_start)(int32_t flags);
extern int32_t (*platform_set_screen_mode)(DisplaySurface* surface);
// The exit code of a fatal end (the game's 1; the installer, whose 0 and 1
// mean Exit and Finished, uses another).
extern int32_t platform_fatal_exit_code;

void InitPlatform(DisplaySurface* surface, int32_t flags);
void ShutdownPlatform();

// printf-style fatal exits; both shut the platform down first. A fatal end
// exits with platform_fatal_exit_code (a failure must not look like success
// to the shell).
[[noreturn]] void PlatformFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void PlatformFileFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void DosBufferFatal();
[[noreturn]] void OutOfMemoryFatal();
// The program's normal end: shut down, print `text` (when not empty), exit 0.
[[noreturn]] void PlatformNormalExit(const char* text);

uint8_t ReadKeyRing();
void FlushKeyRing();

uint8_t* AllocDosMemory(uint32_t bytes);
void FreeDosMemory(uint8_t* block);
void HookInterrupt(int install, int index);

void KeyboardIsr();
void CtrlBreakIsr();
void CriticalErrorIsr();
void TimerTick();
void SyncDosClock();

uint8_t GetBiosVideoMode();
void SetBiosVideoMode(uint8_t mode);
uint8_t GetTextRows();
void RestoreTextMode(uint8_t rows_minus_one);
// The text mode's 8x16 font, 256 characters of 16 rows, out of the VGA's
// font plane and back into it.
constexpr int32_t kTextFontBytes = 256 * 16;
void SaveTextFont(uint8_t* buffer);
void LoadTextFont(const uint8_t* buffer);

void PlatformToProgramStart();   // program-start values of this module
