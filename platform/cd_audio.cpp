/*
 * Drives CD audio by building every device request once in PrepareCDRequests, then, for each
 * command, copying the prepared bytes into a conventional-memory buffer, handing it to the driver
 * and copying the answer back. ReadCDTrackTable fills the track start and length tables in frames,
 * and the play, seek and looping calls use them. Shared state lives in the cd_* globals:
 * cd_enabled gates each public call, cd_disc_changed forces a table reread before the next play,
 * and cd_play_state drives PollCD's loop of cueing a finished track and replaying it one poll
 * period later. InitCDAudio must run first, since it allocates the buffer and prepares the
 * requests.
 */
#include "platform/cd_audio.h"
#include "platform/little_endian.h"

#include <cstring>

#include "platform/machine/cd_drive.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

int16_t music_track = 0;
uint8_t cd_enabled = 0;
int32_t cd_drive = 0;
uint16_t cd_request_status = 0;
uint32_t cd_device_status = 0;
int32_t cd_disc_changed = 0;
int32_t cd_play_state = 0;
int32_t cd_poll_count = 0;
int32_t cd_first_track = 0;
int32_t cd_last_track = 0;
int32_t cd_current_track = 0;
// Indexed by track number 1..99; the start table's slot after the last track briefly holds the
// lead-out while lengths are computed.
int32_t cd_track_start[101];
int32_t cd_track_length[101];
MusicRequestRecord music_requests;

namespace {

constexpr int32_t kHeader = 13;
constexpr int32_t kIoctlHeader = 26;
// PollCD does its work only on every 120th call.
constexpr int32_t kPollPeriod = 120;
constexpr int32_t kMaxTrack = 99;

uint8_t* cd_buffer = nullptr;   // the conventional-memory block requests travel through

// One prepared request: its bytes, the bytes sent, and where its fields sit.
struct CdRequest {
  uint8_t bytes[40];
  int32_t sent;
};

enum RequestKind {
  kStop,
  kResume,
  kSeek,
  kPlay,
  kDeviceStatus,
  kDiskInfo,
  kTrackInfo,
  kMediaChanged,
  kQChannel,
  kAudioChannel,
  kRequestKinds
};

struct RequestShape {
  uint8_t command;
  // Bytes copied to and from the driver buffer: the header, plus the control block for IOCTL rows
  // (26 + block_size).
  int32_t sent;
  uint8_t length_byte;
  uint8_t control;       // IOCTL control-block code, 0 none
  uint16_t block_size;   // IOCTL control-block bytes
};

// The device requests, one row per kind.
const RequestShape kShapes[kRequestKinds] = {
    {133, 13, 13, 0, 0},   // stop audio
    {136, 13, 13, 0, 0},   // resume audio
    {131, 24, 24, 0, 0},   // seek to a start sector
    {132, 22, 22, 0, 0},   // play audio: start sector, sector count
    {3, 31, 26, 6, 5},     // IOCTL input: device status
    {3, 33, 26, 10, 7},    // IOCTL input: audio disk info
    {3, 33, 26, 11, 7},    // IOCTL input: audio track info
    {3, 28, 26, 9, 2},     // IOCTL input: media changed
    {3, 37, 26, 12, 11},   // IOCTL input: Q-channel info
    {12, 35, 28, 3, 9},    // IOCTL output: audio channel control
};

CdRequest requests[kRequestKinds];

// Fills every request from its shape row. IOCTL rows get a transfer address pointing at offset 26
// of the same buffer, so the control block travels with the header, and the driver's answer comes
// back into requests[k].bytes with the copy-back.
void PrepareCDRequests() {
  for (int32_t k = 0; k < kRequestKinds; ++k) {
    CdRequest& r = requests[k];
    const RequestShape& s = kShapes[k];
    std::memset(r.bytes, 0, sizeof r.bytes);
    r.sent = s.sent;
    r.bytes[0] = s.length_byte;
    r.bytes[2] = s.command;
    if (s.control != 0) {
      // The control block lies behind the header: transfer address = buffer segment, offset 26.
      const uint32_t segment = uint32_t(reinterpret_cast<uintptr_t>(cd_buffer) >> 4) & 0xFFFF;
      r.bytes[14] = kIoctlHeader;
      r.bytes[16] = uint8_t(segment);
      r.bytes[17] = uint8_t(segment >> 8);
      r.bytes[18] = uint8_t(s.block_size);
      r.bytes[19] = uint8_t(s.block_size >> 8);
      r.bytes[kIoctlHeader] = s.control;
    }
  }
}

// Status bytes 3-4 are cleared first, so an old status cannot be read back. The request's own
// bytes are then overwritten with the driver's answer, and that answer is what control_block later
// reads.
uint16_t SendCDRequest(CdRequest& r) {
  r.bytes[3] = r.bytes[4] = 0;
  std::memcpy(cd_buffer, r.bytes, size_t(r.sent));
  CdSendDeviceRequest(cd_drive, cd_buffer, r.sent);
  std::memcpy(r.bytes, cd_buffer, size_t(r.sent));
  cd_request_status = uint16_t(r.bytes[3] | (r.bytes[4] << 8));
  return cd_request_status;
}

uint16_t send(RequestKind kind) { return SendCDRequest(requests[kind]); }

uint8_t* control_block(RequestKind kind) { return requests[kind].bytes + kIoctlHeader; }

// Patches the start field into the prepared request; the value stays there until the next seek.
uint16_t send_seek(int32_t start) {
  StoreU32(requests[kSeek].bytes + 20, uint32_t(start));
  return send(kSeek);
}

uint16_t send_play(int32_t start, int32_t count) {
  StoreU32(requests[kPlay].bytes + 14, uint32_t(start));
  StoreU32(requests[kPlay].bytes + 18, uint32_t(count));
  return send(kPlay);
}

// Busy-waits on the machine clock, idling between checks.
void wait_ms(int64_t ms) {
  const int64_t until = MachineNowNs() + ms * 1000000;
  while (MachineNowNs() < until) MachineIdle();
}

// 0 when the table was read.
int32_t ReadCDTrackTable() {
  // On any failure the tables and first/last track are left untouched.
  if (send(kDiskInfo) != kCdStatusDone) return 1;
  const uint8_t* info = control_block(kDiskInfo);
  const int32_t lowest = info[1];
  const int32_t highest = info[2];
  // The track numbers index tables of 101 entries: a disc must stay within them.
  if (lowest < 1 || highest > kMaxTrack || lowest > highest) return 1;
  const int32_t lead_out = MsfToFrames(int32_t(LoadU32(info + 3)));
  std::memset(cd_track_start, 0, sizeof cd_track_start);
  std::memset(cd_track_length, 0, sizeof cd_track_length);
  for (int32_t t = lowest; t <= highest; ++t) {
    control_block(kTrackInfo)[1] = uint8_t(t);
    if (send(kTrackInfo) != kCdStatusDone) return 1;
    cd_track_start[t] = MsfToFrames(int32_t(LoadU32(control_block(kTrackInfo) + 2)));
  }
  // The lead-out is used as the start of track highest+1, so every length is a single subtraction,
  // e.g. starts 0 and 1000 with lead-out 3000 give lengths 1000 and 2000. highest is at most 99,
  // so slot 100 exists.
  cd_track_start[highest + 1] = lead_out;
  for (int32_t t = lowest; t <= highest; ++t) cd_track_length[t] = cd_track_start[t + 1] - cd_track_start[t];
  cd_track_start[highest + 1] = 0;
  cd_first_track = lowest;
  cd_last_track = highest;
  return 0;
}

// Before any table is read, first and last are 0, so every track is refused.
bool track_on_disc(int32_t track) { return track >= cd_first_track && track <= cd_last_track && track >= 1; }

// Clears the changed flag only when the table reread succeeds; otherwise the next play tries
// again.
void reread_after_change() {
  send(kMediaChanged);
  if (ReadCDTrackTable() == 0) cd_disc_changed = 0;
}

}   // namespace

// Three-byte MSF to absolute frames at 75 per second, minus 150 and clamped at 0. For example,
// 0:02:00 gives 150 - 150 = 0.
int32_t MsfToFrames(int32_t msf) {
  if (msf == 0) return 0;
  const int32_t m = (msf >> 16) & 0xFF, s = (msf >> 8) & 0xFF, f = msf & 0xFF;
  const int32_t frames = m * 4500 + s * 75 + f - 150;
  return frames < 0 ? 0 : frames;
}

int32_t InitCDAudio() {
  if (cd_buffer == nullptr) cd_buffer = AllocDosMemory(256);
  int32_t letters = 0, first = 0;
  if (!CdInstallationCheck(&letters, &first) || letters == 0) return 1;
  cd_drive = first;
  PrepareCDRequests();
  cd_enabled = 1;
  send(kStop);
  cd_play_state = 0;
  uint16_t status = 0;
  // Up to six tries, one second apart, for the drive to answer the media-changed request.
  for (int32_t attempt = 0; attempt < 6; ++attempt) {
    status = send(kMediaChanged);
    if (status == kCdStatusDone) break;
    wait_ms(1000);
  }
  // If it never answers, CD audio stays off but the call still returns 0, since a drive exists.
  if (status == kCdStatusDone) {
    cd_device_status = send(kDeviceStatus) == kCdStatusDone ? LoadU32(control_block(kDeviceStatus) + 1) : 0;
    ReadCDTrackTable();
  } else {
    cd_disc_changed = 1;
    cd_enabled = 0;
  }
  return 0;
}

void ShutdownCDAudio() {
  if (cd_enabled) {
    send(kStop);
    cd_play_state = 0;
  }
  // Freed whether or not CD audio came on, so no start leaves it behind.
  if (cd_buffer != nullptr) {
    FreeDosMemory(cd_buffer);
    cd_buffer = nullptr;
  }
  cd_enabled = 0;
}

// Plays the whole track; cd_play_state 1 makes PollCD loop it.
int32_t PlayCDTrack(int32_t track) {
  if (!cd_enabled) return 0;
  send(kStop);
  cd_play_state = 0;
  if (cd_disc_changed) reread_after_change();
  if (!track_on_disc(track)) return 1;
  if (send_seek(cd_track_start[track]) != kCdStatusDone) return 1;
  // The play counts as started only when the answer reports busy.
  if ((send_play(cd_track_start[track], cd_track_length[track]) & kCdStatusBusy) == 0) return 1;
  cd_current_track = track;
  cd_play_state = 1;
  return 0;
}

// Seeks without playing; PollCD uses this to ready a loop restart.
int32_t CueCDTrack(int32_t track) {
  if (!cd_enabled) return 0;
  if (cd_disc_changed) reread_after_change();
  if (!track_on_disc(track)) return 1;
  if (send_seek(cd_track_start[track]) != kCdStatusDone) return 1;
  cd_current_track = track;
  cd_play_state = 1;
  return 0;
}

int32_t PlayCDTrackPart(int32_t track, int32_t offset, int32_t frames) {
  if (!cd_enabled) return 0;
  send(kStop);
  cd_play_state = 0;
  if (cd_disc_changed) reread_after_change();
  if (!track_on_disc(track)) return 1;
  control_block(kTrackInfo)[1] = uint8_t(track);
  if (send(kTrackInfo) != kCdStatusDone || (control_block(kTrackInfo)[6] & 0x40)) return 1;
  // Computed in 64 bits so a large offset cannot overflow before the range check.
  const int64_t start = int64_t(cd_track_start[track]) + offset;
  if (offset < 0 || frames < 0 || start > INT32_MAX) return 1;
  if (send_seek(int32_t(start)) != kCdStatusDone) return 1;
  if ((send_play(int32_t(start), frames) & kCdStatusBusy) == 0) return 1;
  cd_current_track = track;
  // State 0 makes this a one-shot play that PollCD never restarts.
  cd_play_state = 0;
  return 0;
}

void StopCD() {
  if (!cd_enabled) return;
  send(kStop);
  cd_play_state = 0;
}

void ResumeCD() {
  if (!cd_enabled) return;
  send(kResume);
  cd_play_state = 1;
}

// Clamps to 0..255 (e.g. 300 becomes 255) and sets all four output channels to input n at that
// volume. Returns 1 whenever CD audio is on, whatever the driver answers.
int32_t SetCDVolume(int32_t volume) {
  if (!cd_enabled) return 0;
  const uint8_t v = uint8_t(volume < 0 ? 0 : (volume > 255 ? 255 : volume));
  uint8_t* block = control_block(kAudioChannel);
  for (int32_t n = 0; n < 4; ++n) {
    block[1 + 2 * n] = uint8_t(n);
    block[2 + 2 * n] = v;
  }
  send(kAudioChannel);
  return 1;
}

int32_t GetCDDeviceStatus() {
  if (!cd_enabled) return 0;
  const uint16_t status = send(kDeviceStatus);
  // Reads the 32-bit parameters after the control code; 0 when the driver reports an error.
  cd_device_status = (status & kCdStatusError) == 0 ? LoadU32(control_block(kDeviceStatus) + 1) : 0;
  return int32_t(cd_device_status);
}

int32_t GetCDPosition() {
  if (!cd_enabled) return -1;
  if ((send(kQChannel) & kCdStatusBusy) == 0) return -1;
  const uint8_t* q = control_block(kQChannel);
  // Relative minute, second, frame with no 150 offset; e.g. 1:02:10 gives 4500 + 150 + 10 = 4660.
  return q[4] * 4500 + q[5] * 75 + q[6];
}

// Each period does one step: replay a cued track (state 2 to 1), note an open door, reread and
// restart after a door closes, or, when a looping track has stopped, cue it and set state 2 so the
// next period plays it.
void PollCD() {
  ++music_requests.poll_calls;
  if (!cd_enabled) return;
  if (++cd_poll_count < kPollPeriod) return;
  cd_poll_count = 0;
  if (cd_play_state == 2) {
    if (track_on_disc(cd_current_track)) send_play(cd_track_start[cd_current_track], cd_track_length[cd_current_track]);
    cd_play_state = 1;
    return;
  }
  if (GetCDDeviceStatus() & 1) {
    cd_disc_changed = 1;
    return;
  }
  if (cd_disc_changed) {
    // The door was open and is closed again: a disc may have changed.
    send(kMediaChanged);
    ReadCDTrackTable();
    cd_disc_changed = 0;
    PlayCDTrack(cd_current_track);
    return;
  }
  // Still playing, or a one-shot play: nothing to loop.
  if ((send(kQChannel) & kCdStatusBusy) || cd_play_state == 0) return;
  CueCDTrack(cd_current_track);
  cd_play_state = 2;
}

void S_SetMusicVolume(int32_t volume) {
  music_requests.last_volume = volume;
  SetCDVolume(volume);
}

// Frees the buffer and puts every global back to its start value, so InitCDAudio allocates afresh.
void CDAudioToProgramStart() {
  if (cd_buffer != nullptr) {
    FreeDosMemory(cd_buffer);
    cd_buffer = nullptr;
  }
  music_track = 0;
  cd_enabled = 0;
  cd_drive = 0;
  cd_request_status = 0;
  cd_device_status = 0;
  cd_disc_changed = 0;
  cd_play_state = 0;
  cd_poll_count = 0;
  cd_first_track = cd_last_track = cd_current_track = 0;
  std::memset(cd_track_start, 0, sizeof cd_track_start);
  std::memset(cd_track_length, 0, sizeof cd_track_length);
  music_requests = MusicRequestRecord{};
}
