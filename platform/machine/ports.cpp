#include "platform/machine/ports.h"

#include "platform/machine/game_port.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace {

uint32_t eoi_count = 0;
const GamePortDevice* game_port = nullptr;

// DAC port state: index and which of the three components comes next.
uint8_t dac_write_index = 0, dac_read_index = 0;
uint8_t dac_write_component = 0, dac_read_component = 0;
uint8_t dac_pending[3] = {0, 0, 0};
// The VGA's indexed registers: an index port, and after it the data port
// that reaches the register the index points at.
struct IndexedPair {
  uint16_t index_port;
  VgaRegisterGroup group;
  uint8_t index;
};
IndexedPair indexed_pairs[2] = {{0x3C4, VgaRegisterGroup::kSequencer, 0}, {0x3CE, VgaRegisterGroup::kGraphics, 0}};

IndexedPair* indexed_pair(uint16_t port) {
  for (IndexedPair& pair : indexed_pairs)
    if (port == pair.index_port || port == pair.index_port + 1) return &pair;
  return nullptr;
}

}   // namespace

void PortsToProgramStart() {
  eoi_count = 0;
  game_port = nullptr;
  GamePortToProgramStart();
  dac_write_index = dac_read_index = 0;
  dac_write_component = dac_read_component = 0;
  for (IndexedPair& pair : indexed_pairs) pair.index = 0;
}

uint32_t PicEoiCount() { return eoi_count; }

void GamePortAttach(const GamePortDevice* device) { game_port = device; }

uint8_t PortIn8(uint16_t port) {
  if (const IndexedPair* pair = indexed_pair(port))
    return port == pair->index_port ? pair->index : VgaRegisterRead(pair->group, pair->index);
  switch (port) {
    case 0x60:
      return KbcDataPort();
    case 0x201:
      // Nothing plugged in: an open axis never lets its one-shot settle, so
      // the axis bits read 1 just as on a port without a stick; no button.
      return game_port ? game_port->read(MachineNowNs()) : 0xFF;
    case 0x3C9: {
      const uint8_t value = DacTable()[dac_read_index * 3 + dac_read_component];
      if (++dac_read_component == 3) {
        dac_read_component = 0;
        ++dac_read_index;
      }
      return value;
    }
    case 0x3DA:
      // bit 3: vertical retrace; bit 0: display disabled (set during retrace too)
      return VgaInVerticalRetrace() ? 0x09 : 0x00;
    default:
      return 0xFF;
  }
}

void PortOut8(uint16_t port, uint8_t value) {
  if (IndexedPair* pair = indexed_pair(port)) {
    if (port == pair->index_port) pair->index = value;
    else VgaRegisterWrite(pair->group, pair->index, value);
    return;
  }
  switch (port) {
    case 0x20:
      if (value == 0x20) ++eoi_count;
      break;
    case 0x201:
      if (game_port) game_port->trigger(MachineNowNs());
      break;
    case 0x3C7:
      dac_read_index = value;
      dac_read_component = 0;
      break;
    case 0x3C8:
      dac_write_index = value;
      dac_write_component = 0;
      break;
    case 0x3C9:
      dac_pending[dac_write_component] = value & 0x3F;
      if (++dac_write_component == 3) {
        DacSet(dac_write_index, dac_pending[0], dac_pending[1], dac_pending[2]);
        dac_write_component = 0;
        ++dac_write_index;
      }
      break;
    default:
      break;
  }
}
