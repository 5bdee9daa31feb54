// The virtual video card: 2 MiB of video memory, a 256-entry DAC of 6-bit
// colours, the BIOS modes the game uses (3 text, 0x13) and a VESA BIOS whose
// banked 64 KB window looks into the linear video memory. The window can be
// configured (granularity, window A or B) so banked copy routines run exactly
// as they would against a real card; every bank move is recorded. Of the
// VGA's planar side it has what a text mode's font needs: plane 2 and the
// sequencer and graphics-controller registers that open it at 0xA0000.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kVideoMemorySize = 2u * 1024u * 1024u;
constexpr uint32_t kVesaWindowSize = 64u * 1024u;
constexpr uint16_t kVesaOk = 0x004F;   // what a successful VESA call returns in AX
constexpr uint16_t kVesaFailed = 0x014F;

struct VesaModeInfo {
  uint16_t mode = 0;
  uint16_t width = 0, height = 0;
  uint8_t bits_per_pixel = 8;   // 8, 15 or 16
  uint16_t bytes_per_line = 0;
  uint16_t granularity_kb = 64;   // bank step
  uint16_t window_size_kb = 64;
  uint8_t window_a_attributes = 7;   // bit 0 exists, bit 1 readable, bit 2 writable
  uint8_t window_b_attributes = 0;
  // direct-colour layout (15/16 bit): sizes and positions of red, green, blue
  uint8_t red_size = 0, red_pos = 0, green_size = 0, green_pos = 0, blue_size = 0, blue_pos = 0;
};

struct VesaBankMove {
  uint8_t window;      // 0 = A, 1 = B
  uint16_t position;   // in granularity units
};

// Configuration, set before the program starts (tests change it freely).
struct VideoCardConfig {
  bool vesa_present = true;
  bool monochrome_monitor = false;   // what the BIOS data area reports
  std::vector<VesaModeInfo> modes;   // empty: the standard list below
};
void VideoConfigure(const VideoCardConfig& config);
VesaModeInfo VesaStandardMode(uint16_t mode, uint16_t granularity_kb = 64, bool window_b = false);

void VideoToProgramStart();

// Video memory, linear. The padding after the 2 MiB keeps a window that is
// placed near the end inside the allocation; it is never shown.
uint8_t* VideoMemory();

// BIOS.
void BiosSetVideoMode(uint8_t mode);
uint8_t BiosGetVideoMode();

// The BIOS data area's video control byte (linear 0x487): bit 1 is set when
// the monitor is monochrome.
uint8_t BiosVideoControlByte();

// ---- Planar access, as far as the text-mode font needs it ----
// The sequencer (ports 0x3C4/0x3C5, registers 0-4) and the graphics
// controller (0x3CE/0x3CF, registers 0-8). Every mode set loads its mode's
// values; an index past the last register reads 0xFF and ignores writes.
enum class VgaRegisterGroup : uint8_t { kSequencer, kGraphics };
// The registers that open and close the font plane.
constexpr uint8_t kVgaSeqMapMask = 2, kVgaSeqMemoryMode = 4;
constexpr uint8_t kVgaGcReadMap = 4, kVgaGcMode = 5, kVgaGcMisc = 6, kVgaGcBitMask = 8;
void VgaRegisterWrite(VgaRegisterGroup group, uint8_t index, uint8_t value);
uint8_t VgaRegisterRead(VgaRegisterGroup group, uint8_t index);

// Plane 2, where a text mode keeps its character shapes: 256 slots of 32
// bytes, one byte per pixel row (bit 7 leftmost), of which an 8x16 font uses
// the first 16. Setting mode 3 loads the card's own font into it, as a VGA
// BIOS does. Graphics modes keep their pixels in the linear memory above and
// never reach this plane; a real card shares the memory, but nothing reads
// the font outside a text mode, and setting one loads it again.
constexpr uint32_t kVgaPlaneSize = 64u * 1024u;
constexpr uint32_t kVgaFontSlotBytes = 32;
uint8_t* VgaFontPlane();

// The CPU's byte at 0xA0000 + offset (offset below 64 KB). With the
// registers set for planar access (no chain-4, no odd/even, memory mapped at
// 0xA0000) a read gives the plane the read map selects and a write reaches
// the planes the map mask enables, bit by bit through the bit mask; only
// plane 2 is kept, the others read 0xFF and drop writes (write mode 0 only,
// no latches: the bits the mask holds back come from the plane itself).
// Otherwise it is the byte VesaWindow(0) shows, as in every graphics mode.
uint8_t VgaCpuRead8(uint32_t offset);
void VgaCpuWrite8(uint32_t offset, uint8_t value);

// DAC (6-bit components). Ports 0x3C8/0x3C9 reach the same table.
void DacSet(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
const uint8_t* DacTable();   // 256 x 3

// Vertical retrace: true for a short time once per 1/70 s of machine time.
bool VgaInVerticalRetrace();

// VESA BIOS (function numbers as comments).
bool VesaPresent();                                           // 4F00
uint16_t VesaGetModeInfo(uint16_t mode, VesaModeInfo* out);   // 4F01
uint16_t VesaSetMode(uint16_t mode);                          // 4F02
uint16_t VesaGetMode();                                       // 4F03 (BIOS mode when not VESA)
uint16_t VesaSetBank(uint8_t window, uint16_t position);      // 4F05, set
uint16_t VesaGetBank(uint8_t window);                         // 4F05, get
uint16_t VesaSetDisplayStart(uint16_t x, uint16_t y);         // 4F07
// The CPU's view of the A000 window: 64 KB starting at the current bank of
// the window (A or B). Writes land in video memory.
uint8_t* VesaWindow(uint8_t window);
// The bank switches since the mode was set or the list cleared; the first
// kBankMovesKept of them.
constexpr std::size_t kBankMovesKept = 4096;
const std::vector<VesaBankMove>& VesaBankMoves();
void VesaClearBankMoves();

// What the monitor shows, as 0xAARRGGBB pixels. Returns false in text mode.
struct ScanOut {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
bool VideoScanOut(ScanOut* out);
// The same written straight into memory the caller holds (a host's locked
// texture): the size first (false in text mode), then the pixels, rows
// `pitch` pixels apart (pitch >= width).
bool VideoScanOutSize(int* width, int* height);
void VideoScanOutInto(uint32_t* pixels, int pitch);
// Counts the changes of what the monitor may show, as far as the card sees
// them: mode sets, the DAC, the display start, bank moves and every view of
// video memory handed out (VideoMemory, VesaWindow: the writes through a
// view follow it, so a view counts as written). The machine presents the
// screen when this has moved (MachinePoll).
uint32_t VideoScreenGeneration();
// The same for a change the card does not see (the board's picture).
void VideoMarkScreenChanged();
