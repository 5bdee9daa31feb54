// The loaded samples: records built from RIFF WAVE images or raw 8-bit data,
// and streamed files played through two 32 KB halves. Every image is parsed
// only within the bytes it really has.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/file_io.h"
#include "platform/little_endian.h"
#include "platform/machine/files.h"
#include "platform/sound.h"

// One record per entry of the last LoadSampleSet list, null where that entry failed to load.
SampleRecord** sample_table = nullptr;
int32_t sample_table_count = 0;

int16_t sample_lookup[256];
int32_t sample_info_count = 0;
SampleInfo* sample_infos = nullptr;
uint8_t* sample_data = nullptr;
int32_t sample_count = 0;
int32_t samples_loaded = 0;

namespace {

// The data is taken to start right after these 44 bytes; format fields are read at fixed offsets
// inside them.
constexpr int32_t kRiffHeader = 44;
// One half plays while the other is refilled from the file.
constexpr int32_t kStreamBuffer = 2 * kStreamHalf;

// The size test keeps the four-byte compare inside short images.
bool is_riff(const uint8_t* image, int32_t size) { return size >= 4 && std::memcmp(image, "RIFF", 4) == 0; }

// Fills the record's format from a 44-byte RIFF WAVE header; `available` is
// the number of data bytes that really follow the header. False for a
// format the kit cannot play.
bool take_riff_header(SampleRecord* r, const uint8_t* header, int64_t available) {
  const uint16_t channels = LoadU16(header + 22);
  const uint32_t rate = LoadU32(header + 24);
  const uint16_t bits = LoadU16(header + 34);
  // 9 to 15 bits are stored left-justified in 16-bit words, so they play as
  // 16-bit data; fewer than 8 or more than 16 are not PCM the kit can mix.
  if (bits < 8 || bits > 16 || (channels != 1 && channels != 2) || rate == 0) return false;
  // The data chunk's own size, but never more than the image holds.
  const int64_t declared = LoadU32(header + 40);
  // For example, a declared 100000 bytes with 5000 available gives 5000, and a negative
  // availability gives 0.
  const int64_t length = declared < available ? declared : (available < 0 ? 0 : available);
  r->request.length = uint32_t(length);
  r->request.bits = bits;
  r->request.channels = channels;
  r->request.rate = rate;
  r->request.format = bits == 8 ? kKitFormatUnsigned8 : 0;
  // Bytes per frame: 8-bit stereo gives 2, 16-bit stereo gives 4.
  r->frame_bytes = bits == 8 ? channels : 2 * channels;
  return true;
}

void take_raw_format(SampleRecord* r, int64_t length) {
  r->request.length = uint32_t(length);
  r->request.bits = 8;
  r->request.channels = 1;
  r->request.format = kKitFormatUnsigned8;
  r->request.rate = 11025;
  r->frame_bytes = 1;
}

void to_unsigned(uint8_t* data, size_t n) {
  // The add wraps at 256, so signed 0x80 (-128) becomes 0, 0 becomes 0x80 and 0x7F becomes 0xFF.
  for (size_t i = 0; i < n; ++i) data[i] = uint8_t(data[i] + 0x80);
}

// Reads up to `n` stream bytes into `at`; the count read.
int32_t read_stream(SampleRecord* r, uint8_t* at, int32_t n) {
  if (n <= 0) return 0;
  const size_t got = std::fread(at, 1, size_t(n), r->file);
  // Only the bytes actually read are converted.
  if (r->signed_data) to_unsigned(at, got);
  return int32_t(got);
}

SampleRecord* new_record() {
  SampleRecord* r = new (std::nothrow) SampleRecord();
  if (r == nullptr) return nullptr;
  r->request.pan = 0x8000;
  r->request.volume = 0x7FFF7FFF;
  r->request.loops = 0;
  return r;
}

// Until the record takes them, the buffer and the file belong to this function, and every failure
// path frees both.
SampleRecord* open_stream(const char* name, bool signed_data) {
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(kStreamBuffer));
  if (buffer == nullptr) return nullptr;
  std::FILE* f = MachineOpenFile(name, "rb");
  if (f == nullptr) {
    std::free(buffer);
    return nullptr;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // The size must fit in int32_t because the record's total is an int32_t.
  if (size < 0 || size > INT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    std::free(buffer);
    return nullptr;
  }
  // A file shorter than 44 bytes yields fewer bytes here; without the RIFF tag it is then treated
  // as raw.
  const int32_t got = int32_t(std::fread(buffer, 1, kRiffHeader, f));
  SampleRecord* r = new_record();
  bool ok = r != nullptr;
  if (ok && is_riff(buffer, got)) {
    // A RIFF stream needs its whole header.
    ok = got == kRiffHeader && take_riff_header(r, buffer, int64_t(size) - kRiffHeader);
    if (ok) r->data_offset = kRiffHeader;
  } else if (ok) {
    // Raw data has no header: every byte of the file is sound.
    take_raw_format(r, size);
    r->data_offset = 0;
  }
  if (!ok) {
    delete r;
    std::fclose(f);
    std::free(buffer);
    return nullptr;
  }
  r->buffer = buffer;
  r->file = f;
  r->signed_data = signed_data ? 1 : 0;
  // total is the whole stream; RewindSampleStream then cuts request.length down to the first chunk
  // read.
  r->total = int32_t(r->request.length);
  r->request.end_callback = SwapStreamHalves;
  RewindSampleStream(r);
  return r;
}

}   // namespace

// With a loader, `entry` goes to the loader, and the record points into the returned image without
// owning it. Otherwise `entry` is a file name: a leading '~' marks signed 8-bit data, and a
// following '*' streams the file, so "~*x" streams x as signed.
SampleRecord* LoadSampleFile(const void* entry, SampleLoader loader) {
  if (entry == nullptr) return nullptr;
  if (loader != nullptr) {
    int32_t size = 0;
    const uint8_t* image = loader(entry, &size);
    if (image == nullptr || size < 0) return nullptr;
    SampleRecord* r = new_record();
    if (r == nullptr) return nullptr;
    if (is_riff(image, size)) {
      if (size < kRiffHeader || !take_riff_header(r, image, size - kRiffHeader)) {
        delete r;
        return nullptr;
      }
      r->request.data = image + kRiffHeader;
    } else {
      take_raw_format(r, size);
      r->request.data = image;
    }
    return r;
  }
  const char* name = static_cast<const char*>(entry);
  bool signed_data = false;
  if (name[0] == '~') {
    signed_data = true;
    ++name;
  }
  if (name[0] == '*') return open_stream(name + 1, signed_data);
  uint8_t* image = LoadWholeFile(name, nullptr, kLoadMayFail);
  if (image == nullptr) return nullptr;
  const int32_t size = last_file_size;
  SampleRecord* r = new_record();
  if (r == nullptr) {
    std::free(image);
    return nullptr;
  }
  // The image is attached before the RIFF check so that FreeSampleFile also frees it on failure.
  r->buffer = image;
  if (is_riff(image, size)) {
    if (size < kRiffHeader || !take_riff_header(r, image, size - kRiffHeader)) {
      FreeSampleFile(r);
      return nullptr;
    }
    r->request.data = image + kRiffHeader;
  } else {
    take_raw_format(r, size);
    r->request.data = image;
    // Only raw data is converted, once, in place; RIFF images are left as they are.
    if (signed_data) to_unsigned(image, size_t(size));
  }
  return r;
}

void FreeSampleFile(SampleRecord* record) {
  if (record == nullptr) return;
  // A voice still playing this record would read freed memory.
  if (record->voice >= 0) {
    const KitSampleRequest* playing = KitGetRequest(driver_handle, record->voice);
    if (playing != nullptr && playing->user_pointer == record) KitStopSample(driver_handle, record->voice);
  }
  if (record->file != nullptr) std::fclose(record->file);
  // buffer stays null for loader images, so their memory is left to the loader.
  std::free(record->buffer);
  delete record;
}

void RewindSampleStream(SampleRecord* r) {
  if (r == nullptr || r->file == nullptr) return;
  int32_t n = r->total;
  r->refill_due = 0;
  // A stream shorter than one half is read whole, and no refill is ever due for it.
  if (r->total >= kStreamHalf) {
    n = kStreamHalf;
    r->refill_due = 1;
  }
  int32_t got = 0;
  if (std::fseek(r->file, r->data_offset, SEEK_SET) == 0) got = read_stream(r, r->buffer, n);
  // Half 0 plays first, so the first refill goes into half 1.
  r->half = 0;
  r->position = 0;
  r->request.length = uint32_t(got);
  r->request.data = r->buffer;
}

int32_t SwapStreamHalves(KitSampleRequest* request) {
  SampleRecord* r = static_cast<SampleRecord*>(request->user_pointer);
  if (r == nullptr || r->buffer == nullptr) return 0;
  r->position += int32_t(request->length);
  // Returns 0 once every byte has played or the half just finished was empty; otherwise it aims
  // the request at the other half and returns 1.
  if (r->position >= r->total || request->length == 0) {
    r->refill_due = 0;
    return 0;
  }
  // For example, after half 0 ends the request points at buffer + kStreamHalf, and refill_due asks
  // RefillSampleStream to fill half 0.
  r->half ^= 1;
  request->data = r->buffer + (r->half ? kStreamHalf : 0);
  const int32_t left = r->total - r->position;
  request->length = uint32_t(left < kStreamHalf ? left : kStreamHalf);
  request->play_length = 0;
  r->refill_due = 1;
  return 1;
}

void RefillSampleStream(int32_t voice) {
  const KitSampleRequest* request = KitGetRequest(driver_handle, voice);
  if (request == nullptr) return;
  SampleRecord* r = static_cast<SampleRecord*>(request->user_pointer);
  if (r == nullptr || r->file == nullptr || !r->refill_due) return;
  const int32_t left = r->total - r->position;
  // Fills the half that is not playing: with half 1 playing, it fills offset 0.
  read_stream(r, r->buffer + (r->half ? 0 : kStreamHalf), left < kStreamHalf ? left : kStreamHalf);
  r->refill_due = 0;
}

void FreeSampleSet() {
  if (sample_table == nullptr) return;
  // Voices are stopped before any record is freed.
  StopAllVoices();
  for (int32_t i = 0; i < sample_table_count; ++i) FreeSampleFile(sample_table[i]);
  std::free(sample_table);
  sample_table = nullptr;
  sample_table_count = 0;
}

void LoadSampleSet(const void* const* list, int32_t count, SampleLoader loader) {
  // While the driver is not running, the previous set stays loaded.
  if (!driver_running) return;
  FreeSampleSet();
  if (count == 0 || list == nullptr) return;
  // A negative count sends the entries through the loader; a positive count treats them as file
  // names. For example, -3 loads three entries through the loader.
  const int32_t n = count < 0 ? -count : count;
  if (n <= 0) return;   // -INT32_MIN does not exist
  sample_table = static_cast<SampleRecord**>(std::calloc(size_t(n), sizeof(SampleRecord*)));
  if (sample_table == nullptr) return;
  sample_table_count = n;
  // A failed entry leaves a null slot, which FreeSampleFile ignores.
  for (int32_t j = 0; j < n; ++j) sample_table[j] = LoadSampleFile(list[j], count < 0 ? loader : nullptr);
}

void SamplesToProgramStart() {
  // This comes first because FreeSampleSet still needs the old table.
  FreeSampleSet();
  for (int16_t& v : sample_lookup) v = -1;
  sample_info_count = 0;
  sample_infos = nullptr;
  sample_data = nullptr;
  sample_count = 0;
  samples_loaded = 0;
}
