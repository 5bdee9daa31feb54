/*
 * Emulates the video card as one VideoCard built on first use: padded linear memory, a DAC of
 * 6-bit entries, BIOS and VESA mode state, bank registers, a few VGA registers and a separate font
 * plane. Mode sets reset the display start and the registers, and clear memory unless told not to.
 * CPU byte accesses reach the font plane only while the registers select planar access, and
 * otherwise go through window 0. Scan-out converts the DAC once per picture and then each row of
 * the shown mode; most changes increment screen_generation, which the machine compares to decide
 * when to present.
 */
#include "platform/machine/video.h"

#include <cstring>

#include "platform/machine/machine.h"

namespace {

constexpr int64_t kRetracePeriodNs = 1000000000 / 70;   // 70 Hz refresh
constexpr int64_t kRetraceLengthNs = 1400000;           // ~10% of the frame

// Declared ahead because the VideoCard constructor below fills its mode list from it.
std::vector<VesaModeInfo> standard_modes();

constexpr int kSequencerRegisters = 5, kGraphicsRegisters = 9;

struct VideoCard {
  VideoCard() { config.modes = standard_modes(); }
  // One window of padding after the 2 MiB lets a bank placed near the end hand out a full 64 KB
  // view without leaving the vector.
  std::vector<uint8_t> memory = std::vector<uint8_t>(kVideoMemorySize + kVesaWindowSize, 0);
  uint8_t dac[256 * 3] = {};
  uint8_t bios_mode = 3;
  bool vesa_mode_active = false;
  VesaModeInfo vesa_mode;
  uint16_t bank[2] = {0, 0};
  uint32_t display_start = 0;
  std::vector<VesaBankMove> moves;
  uint32_t screen_generation = 0;
  VideoCardConfig config;
  uint8_t sequencer[kSequencerRegisters] = {};
  uint8_t graphics[kGraphicsRegisters] = {};
  uint8_t font_plane[kVgaPlaneSize] = {};
};

// A function-local static, so the card and its standard mode list exist on first use, before any
// configure or reset call.
VideoCard& card() {
  static VideoCard c;
  return c;
}

std::vector<VesaModeInfo> standard_modes() {
  return {VesaStandardMode(0x100), VesaStandardMode(0x101), VesaStandardMode(0x110), VesaStandardMode(0x111)};
}

// Returns a pointer into config.modes, valid only until VideoConfigure or VideoToProgramStart
// replaces the list; VesaSetMode copies the entry instead of keeping it.
const VesaModeInfo* find_mode(uint16_t mode) {
  const VideoCard& c = card();
  for (const auto& m : c.config.modes)
    if (m.mode == mode) return &m;
  return nullptr;
}

// The card's own font: each character shows its code as two hexadecimal
// digits of 3x5 pixels, drawn twice as tall, the way a font without real
// shapes marks its characters. Every glyph has ink, none reaches the edges.
void load_card_font(uint8_t* plane) {
  // Rows of each digit, top first, three pixels a row (bit 2 leftmost).
  static constexpr uint8_t kDigits[16][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
      {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
      {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
  };
  // Glyph rows 3 to 12 carry ink, each digit row drawn twice, so rows 0-2 and 13-31 of every slot
  // stay blank; the high digit's three bits land in bits 7-5 and the low digit's in bits 3-1,
  // leaving bit 4 as a gap and bit 0 blank.
  constexpr int kFirstRow = 3;
  for (int c = 0; c < 256; ++c) {
    uint8_t* slot = plane + c * kVgaFontSlotBytes;
    std::memset(slot, 0, kVgaFontSlotBytes);
    for (int r = 0; r < 10; ++r)
      slot[kFirstRow + r] = uint8_t((kDigits[c >> 4][r / 2] << 5) | (kDigits[c & 15][r / 2] << 1));
  }
}

// The registers a BIOS mode set leaves: odd/even text access in mode 3,
// chain-4 packed pixels in the graphics modes.
void load_mode_registers(VideoCard& c, bool text) {
  static constexpr uint8_t kTextSequencer[kSequencerRegisters] = {0x03, 0x00, 0x03, 0x00, 0x02};
  static constexpr uint8_t kGraphicsSequencer[kSequencerRegisters] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
  static constexpr uint8_t kTextGraphics[kGraphicsRegisters] = {0, 0, 0, 0, 0, 0x10, 0x0E, 0x00, 0xFF};
  static constexpr uint8_t kGraphicsGraphics[kGraphicsRegisters] = {0, 0, 0, 0, 0, 0x40, 0x05, 0x0F, 0xFF};
  // Both register sets are replaced whole, so nothing a program wrote to them survives a mode set.
  std::memcpy(c.sequencer, text ? kTextSequencer : kGraphicsSequencer, sizeof c.sequencer);
  std::memcpy(c.graphics, text ? kTextGraphics : kGraphicsGraphics, sizeof c.graphics);
  // A monochrome monitor's text lives at 0xB0000.
  if (text && c.config.monochrome_monitor) c.graphics[kVgaGcMisc] = 0x0A;
}

// Planar access: no chain-4 and odd/even off in the sequencer, no odd/even
// in the graphics controller, memory mapped from 0xA0000.
bool planar_access(const VideoCard& c) {
  // Memory map values 0 and 1 both start at 0xA0000, so either passes; the monochrome text setting
  // maps at 0xB0000 and fails.
  const uint8_t memory_mode = c.sequencer[kVgaSeqMemoryMode], misc = c.graphics[kVgaGcMisc];
  return (memory_mode & 0x0C) == 0x04 && (c.graphics[kVgaGcMode] & 0x10) == 0 && (misc & 0x02) == 0 &&
         ((misc >> 2) & 3) <= 1;
}

// Widens a 6-bit DAC value by repeating its top two bits below it: 63 gives 252 | 3 = 255, and 0
// stays 0.
uint8_t expand6(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

uint32_t dac_pixel(const uint8_t* dac, uint8_t index) {
  const uint8_t* p = dac + index * 3;
  return 0xFF000000u | (uint32_t(expand6(p[0])) << 16) | (uint32_t(expand6(p[1])) << 8) | expand6(p[2]);
}

// A direct-colour channel of `size` bits widened to 8, rounded.
uint32_t widen_channel(uint32_t value, uint8_t size) {
  // A channel of size 0 is absent and reads 0, which also keeps max from being 0 in the division.
  if (size == 0) return 0;
  const uint32_t max = (1u << size) - 1u;
  // Adding half of max rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, and 31 gives 255.
  return ((value & max) * 255u + max / 2) / max;
}

uint32_t direct_pixel(const VesaModeInfo& m, uint16_t v) {
  return 0xFF000000u | (widen_channel(uint32_t(v >> m.red_pos), m.red_size) << 16) |
         (widen_channel(uint32_t(v >> m.green_pos), m.green_size) << 8) |
         widen_channel(uint32_t(v >> m.blue_pos), m.blue_size);
}

// A direct-colour mode's channels as tables, made once per picture: each
// pixel is then three look-ups instead of three divisions. Channels wider
// than 8 bits or placed past the pixel's 16 (no mode of the card's has
// them) keep the division.
struct DirectTables {
  uint32_t red[256], green[256], blue[256];   // widened and in place
  uint32_t red_mask, green_mask, blue_mask;
  bool usable;
  explicit DirectTables(const VesaModeInfo& m) {
    // The tables hold 256 entries, so each channel must be at most 8 bits, and its position must
    // lie inside the 16-bit pixel value.
    usable = m.red_size <= 8 && m.green_size <= 8 && m.blue_size <= 8 && m.red_pos < 16 && m.green_pos < 16 &&
             m.blue_pos < 16;
    if (!usable) return;
    red_mask = (1u << m.red_size) - 1u;
    green_mask = (1u << m.green_size) - 1u;
    blue_mask = (1u << m.blue_size) - 1u;
    for (uint32_t v = 0; v <= 255; ++v) {
      red[v] = widen_channel(v, m.red_size) << 16;
      green[v] = widen_channel(v, m.green_size) << 8;
      blue[v] = widen_channel(v, m.blue_size);
    }
  }
};

void scan_direct_row(const uint8_t* row, const VesaModeInfo& m, const DirectTables& t, uint32_t* dst) {
  if (!t.usable) {
    for (int x = 0; x < m.width; ++x) dst[x] = direct_pixel(m, uint16_t(row[2 * x] | (row[2 * x + 1] << 8)));
    return;
  }
  for (int x = 0; x < m.width; ++x) {
    const uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
    dst[x] = 0xFF000000u | t.red[(v >> m.red_pos) & t.red_mask] | t.green[(v >> m.green_pos) & t.green_mask] |
             t.blue[(v >> m.blue_pos) & t.blue_mask];
  }
}

// One row of an 8-bit mode through the colour table, four pixels a step.
void scan_row(const uint8_t* row, const uint32_t* colours, uint32_t* dst, int width) {
  int x = 0;
  // The tail loop takes widths that are not a multiple of four: 641 runs 160 steps of four, then
  // one pixel.
  for (; x + 4 <= width; x += 4) {
    const uint32_t a = colours[row[x]], b = colours[row[x + 1]];
    const uint32_t c = colours[row[x + 2]], d = colours[row[x + 3]];
    dst[x] = a;
    dst[x + 1] = b;
    dst[x + 2] = c;
    dst[x + 3] = d;
  }
  for (; x < width; ++x) dst[x] = colours[row[x]];
}

}   // namespace

VesaModeInfo VesaStandardMode(uint16_t mode, uint16_t granularity_kb, bool window_b) {
  VesaModeInfo m;
  m.mode = mode;
  m.granularity_kb = granularity_kb;
  m.window_size_kb = 64;
  // Only one window is usable: attributes 7 (exists, readable, writable) on A, or on B when
  // window_b is set, and 0 on the other.
  m.window_a_attributes = window_b ? 0 : 7;
  m.window_b_attributes = window_b ? 7 : 0;
  switch (mode) {
    case 0x100:
      m.width = 640;
      m.height = 400;
      m.bits_per_pixel = 8;
      break;
    case 0x101:
      m.width = 640;
      m.height = 480;
      m.bits_per_pixel = 8;
      break;
    case 0x110:
      m.width = 640;
      m.height = 480;
      m.bits_per_pixel = 15;
      m.red_size = 5;
      m.red_pos = 10;
      m.green_size = 5;
      m.green_pos = 5;
      m.blue_size = 5;
      break;
    case 0x111:
      m.width = 640;
      m.height = 480;
      m.bits_per_pixel = 16;
      m.red_size = 5;
      m.red_pos = 11;
      m.green_size = 6;
      m.green_pos = 5;
      m.blue_size = 5;
      break;
    default:
      m.width = 640;
      m.height = 480;
      m.bits_per_pixel = 8;
      break;
  }
  // 15- and 16-bit modes both take two bytes a pixel: 640 pixels give 1280 bytes a line.
  m.bytes_per_line = uint16_t(m.width * (m.bits_per_pixel == 8 ? 1 : 2));
  return m;
}

void VideoConfigure(const VideoCardConfig& config) {
  VideoCard& c = card();
  c.config = config;
  // An empty mode list falls back to the standard modes, so a config that sets only flags still
  // searches them.
  if (c.config.modes.empty()) c.config.modes = standard_modes();
}

void VideoToProgramStart() {
  VideoCard& c = card();
  std::fill(c.memory.begin(), c.memory.end(), uint8_t(0));
  std::memset(c.dac, 0, sizeof c.dac);
  c.bios_mode = 3;
  c.vesa_mode_active = false;
  c.vesa_mode = VesaModeInfo{};
  c.bank[0] = c.bank[1] = 0;
  c.display_start = 0;
  c.moves.clear();
  c.screen_generation = 0;
  // The configuration is reset too, so a VideoConfigure call made before this one is lost.
  c.config = VideoCardConfig{};
  c.config.modes = standard_modes();
  std::memset(c.font_plane, 0, sizeof c.font_plane);
  // The start state matches mode 3: the card's font in plane 2 and the text registers.
  load_card_font(c.font_plane);
  load_mode_registers(c, true);
}

// A view of video memory handed out: writes through it follow.
uint8_t* VideoMemory() {
  VideoCard& c = card();
  ++c.screen_generation;
  return c.memory.data();
}

void BiosSetVideoMode(uint8_t mode) {
  VideoCard& c = card();
  // Bit 7 asks to keep memory; the stored mode number never carries it, and clearing covers only
  // the first 64 KB, the A000 window.
  c.bios_mode = mode & 0x7F;
  c.vesa_mode_active = false;
  c.display_start = 0;
  if ((mode & 0x80) == 0) std::fill(c.memory.begin(), c.memory.begin() + 65536, uint8_t(0));
  // The font comes with the text mode whether the screen is cleared or not.
  if (c.bios_mode == 3) load_card_font(c.font_plane);
  load_mode_registers(c, c.bios_mode == 3);
  ++c.screen_generation;
}

uint8_t BiosGetVideoMode() { return card().bios_mode; }

uint8_t BiosVideoControlByte() { return card().config.monochrome_monitor ? 0x62 : 0x60; }

void VgaRegisterWrite(VgaRegisterGroup group, uint8_t index, uint8_t value) {
  VideoCard& c = card();
  if (group == VgaRegisterGroup::kSequencer && index < kSequencerRegisters) c.sequencer[index] = value;
  if (group == VgaRegisterGroup::kGraphics && index < kGraphicsRegisters) c.graphics[index] = value;
}

uint8_t VgaRegisterRead(VgaRegisterGroup group, uint8_t index) {
  const VideoCard& c = card();
  if (group == VgaRegisterGroup::kSequencer && index < kSequencerRegisters) return c.sequencer[index];
  if (group == VgaRegisterGroup::kGraphics && index < kGraphicsRegisters) return c.graphics[index];
  return 0xFF;
}

uint8_t* VgaFontPlane() { return card().font_plane; }

uint8_t VgaCpuRead8(uint32_t offset) {
  const VideoCard& c = card();
  offset &= kVgaPlaneSize - 1;
  // Outside planar access even a read goes through VesaWindow, which increments screen_generation.
  if (!planar_access(c)) return VesaWindow(0)[offset];
  return (c.graphics[kVgaGcReadMap] & 3) == 2 ? c.font_plane[offset] : 0xFF;
}

void VgaCpuWrite8(uint32_t offset, uint8_t value) {
  VideoCard& c = card();
  offset &= kVgaPlaneSize - 1;
  if (!planar_access(c)) {
    VesaWindow(0)[offset] = value;
    return;
  }
  // Map mask bit 2 enables plane 2; with it clear the write is dropped.
  if ((c.sequencer[kVgaSeqMapMask] & 0x04) == 0) return;
  const uint8_t mask = c.graphics[kVgaGcBitMask];
  uint8_t& byte = c.font_plane[offset];
  // Mask bits that are set take the CPU value and clear bits keep the plane: mask 0xF0 and value
  // 0xAB over 0x12 give 0xA2.
  byte = uint8_t((value & mask) | (byte & ~mask));
}

void DacSet(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  VideoCard& c = card();
  uint8_t* p = c.dac + index * 3;
  p[0] = r & 0x3F;
  p[1] = g & 0x3F;
  p[2] = b & 0x3F;
  ++c.screen_generation;
}

const uint8_t* DacTable() { return card().dac; }

uint32_t VideoScreenGeneration() { return card().screen_generation; }

void VideoMarkScreenChanged() { ++card().screen_generation; }

// The phase within each 1/70 s period decides: the first 1.4 ms of every period counts as retrace.
bool VgaInVerticalRetrace() { return MachineNowNs() % kRetracePeriodNs < kRetraceLengthNs; }

bool VesaPresent() { return card().config.vesa_present; }

uint16_t VesaGetModeInfo(uint16_t mode, VesaModeInfo* out) {
  if (!VesaPresent()) return kVesaFailed;
  // Only the low 9 bits name the mode, so flag bits such as 0x8000 do not affect the look-up.
  const VesaModeInfo* m = find_mode(mode & 0x1FF);
  if (m == nullptr) return kVesaFailed;
  if (out) *out = *m;
  return kVesaOk;
}

uint16_t VesaSetMode(uint16_t mode) {
  if (!VesaPresent()) return kVesaFailed;
  VideoCard& c = card();
  const uint16_t number = mode & 0x1FF;
  // Numbers below 0x100 are BIOS modes; bit 15 becomes the BIOS no-clear bit 7, so 0x8013 calls
  // BiosSetVideoMode(0x93).
  if (number < 0x100) {
    BiosSetVideoMode(uint8_t(number | (mode & 0x8000 ? 0x80 : 0)));
    return kVesaOk;
  }
  const VesaModeInfo* m = find_mode(number);
  if (m == nullptr) return kVesaFailed;
  c.vesa_mode = *m;
  c.vesa_mode_active = true;
  c.bank[0] = c.bank[1] = 0;
  c.display_start = 0;
  // Unless bit 15 is set, all of memory, padding included, is cleared.
  if ((mode & 0x8000) == 0) std::fill(c.memory.begin(), c.memory.end(), uint8_t(0));
  load_mode_registers(c, false);
  ++c.screen_generation;
  return kVesaOk;
}

uint16_t VesaGetMode() {
  const VideoCard& c = card();
  return c.vesa_mode_active ? c.vesa_mode.mode : c.bios_mode;
}

uint16_t VesaSetBank(uint8_t window, uint16_t position) {
  VideoCard& c = card();
  if (!VesaPresent() || window > 1) return kVesaFailed;
  const VesaModeInfo& m = c.vesa_mode;
  const uint8_t attributes = window == 0 ? m.window_a_attributes : m.window_b_attributes;
  // The window must have attribute bit 0 in the current VESA mode.
  if (!c.vesa_mode_active || (attributes & 1) == 0) return kVesaFailed;
  // The bank start must lie inside the 2 MiB: at 64 KB granularity positions 0 to 31 pass and 32
  // fails; the padding covers the rest of a window that starts near the end.
  if (uint64_t(position) * m.granularity_kb * 1024u >= kVideoMemorySize) return kVesaFailed;
  c.bank[window] = position;
  ++c.screen_generation;
  // A record for tests, bounded: a program that runs for hours switches
  // banks every frame.
  if (c.moves.size() < kBankMovesKept) c.moves.push_back({window, position});
  return kVesaOk;
}

uint16_t VesaGetBank(uint8_t window) { return window <= 1 ? card().bank[window] : 0; }

uint16_t VesaSetDisplayStart(uint16_t x, uint16_t y) {
  VideoCard& c = card();
  if (!c.vesa_mode_active) return kVesaFailed;
  // The start is y lines plus x pixels in bytes: x 10, y 480 in a 16-bit mode gives 480 * 1280 +
  // 20 = 614420.
  const uint32_t bytes = c.vesa_mode.bits_per_pixel == 8 ? 1 : 2;
  const uint32_t start = uint32_t(y) * c.vesa_mode.bytes_per_line + x * bytes;
  if (start >= kVideoMemorySize) return kVesaFailed;
  c.display_start = start;
  ++c.screen_generation;
  return kVesaOk;
}

uint8_t* VesaWindow(uint8_t window) {
  VideoCard& c = card();
  ++c.screen_generation;                             // a view handed out: writes through it follow
  // In BIOS modes the banks are ignored and the window is the start of memory.
  if (!c.vesa_mode_active) return c.memory.data();   // plain A000 in BIOS modes
  const uint32_t offset = uint32_t(c.bank[window & 1]) * c.vesa_mode.granularity_kb * 1024u;
  return c.memory.data() + offset;   // the padding keeps offset + 64 KB inside
}

const std::vector<VesaBankMove>& VesaBankMoves() { return card().moves; }
void VesaClearBankMoves() { card().moves.clear(); }

bool VideoScanOutSize(int* width, int* height) {
  const VideoCard& c = card();
  if (c.vesa_mode_active) {
    *width = c.vesa_mode.width;
    *height = c.vesa_mode.height;
    return true;
  }
  // Mode 0x13 is the only BIOS mode with a picture; mode 3 and any other report false.
  if (c.bios_mode == 0x13) {
    *width = 320;
    *height = 200;
    return true;
  }
  return false;
}

void VideoScanOutInto(uint32_t* pixels, int pitch) {
  const VideoCard& c = card();
  const uint8_t* mem = c.memory.data();
  // The DAC once per picture, not once per pixel: the 8-bit modes are then
  // one table look-up per pixel.
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = dac_pixel(c.dac, uint8_t(i));
  if (c.vesa_mode_active) {
    const VesaModeInfo& m = c.vesa_mode;
    // An 8-bit mode builds the tables from a default VesaModeInfo, whose zero sizes give tables of
    // zeros that are never read.
    const DirectTables tables(m.bits_per_pixel == 8 ? VesaModeInfo{} : m);
    for (int y = 0; y < m.height; ++y) {
      const uint8_t* row = mem + c.display_start + size_t(y) * m.bytes_per_line;
      // A row that would end past the 2 MiB is read from the start of memory instead, so scanning
      // never reaches the padding.
      if (row + m.bytes_per_line > mem + kVideoMemorySize) row = mem;   // wrapped display start
      uint32_t* dst = pixels + size_t(y) * size_t(pitch);
      if (m.bits_per_pixel == 8) scan_row(row, colours, dst, m.width);
      else scan_direct_row(row, m, tables, dst);
    }
    return;
  }
  // Mode 0x13 is 320x200 bytes from the start of memory, 320 bytes a row, with the display start
  // unused.
  if (c.bios_mode == 0x13)
    for (int y = 0; y < 200; ++y) scan_row(mem + y * 320, colours, pixels + size_t(y) * size_t(pitch), 320);
}

bool VideoScanOut(ScanOut* out) {
  int width = 0, height = 0;
  if (!VideoScanOutSize(&width, &height)) return false;
  out->width = width;
  out->height = height;
  out->pixels.resize(size_t(width) * size_t(height));
  // The vector is exactly width pixels wide, so width serves as the pitch.
  VideoScanOutInto(out->pixels.data(), width);
  return true;
}
