#include "platform/machine/cd_drive.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/cd_tracks.h"
#include "platform/machine/machine.h"

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
constexpr uint32_t kFramesPerSecond = 75;
constexpr uint32_t kDataTrackFrames = 150;   // a track number without a file: a short data track

struct Drive {
  bool installed = false;
  int32_t letter = 3;
  bool disc = false;
  bool door_open = false;
  bool changed = false;
  int32_t settling = 0;
  int32_t first_track = 1;
  std::vector<CdDiscTrack> tracks;
  uint32_t lead_out = 0;
  // Play state: frames start..end, begun at start_ns; paused keeps the place.
  bool playing = false;
  bool paused = false;
  uint32_t play_start = 0;
  uint32_t play_end = 0;
  int64_t start_ns = 0;
  uint32_t head = 0;
  uint8_t volume[4] = {255, 255, 255, 255};
  std::vector<CdDriveRequest> log;
  // A disc made of track files: what plays is heard. The sound follows its
  // own cursor: output frames mixed since the play (or resume) began at
  // `audio_base`, so it never drifts from the output rate.
  bool scanned = false;
  std::vector<CdTrackFile> files;   // by position on the disc; track 0 unused
  bool audio_on = false;
  double audio_base = 0;      // in 1/75 s frames, with the fraction
  double audio_paused = -1;   // where a stopped play was heard to, for its resume
  uint32_t audio_end = 0;
  int64_t audio_frames = 0;
  int32_t audio_rate = 0;
  int32_t audio_failed_track = 0;   // a track whose file would not open for this play
};

Drive drive;
CdTrackStream stream;

// Where the sound is now, in 1/75 s frames.
double audio_cursor() {
  return drive.audio_rate > 0 ? drive.audio_base + double(drive.audio_frames) * kFramesPerSecond / drive.audio_rate
                              : drive.audio_base;
}

// `fresh`: the sound starts anew at `from`; else (a resume) the stream
// goes on from exactly where it stopped, which is `from`.
void start_audio(double from, uint32_t end, bool fresh) {
  drive.audio_on = !drive.files.empty() && end > from;
  drive.audio_base = from;
  drive.audio_end = end;
  drive.audio_frames = 0;
  drive.audio_failed_track = 0;
  if (fresh) stream.Stop();
}

// The disc of the track files in the data location: track 1 up to the
// highest file, each file an audio track as long as it plays, each number
// without a file a short data track (so the game's track numbers keep their
// places). No files: no drive.
void insert_track_files() {
  drive.scanned = true;
  std::vector<CdTrackFile> found = CdFindTrackFiles();
  if (found.empty()) return;
  const int32_t highest = found.back().track;
  std::vector<CdDiscTrack> tracks;
  drive.files.assign(size_t(highest) + 1, CdTrackFile{});
  uint32_t at = 0;
  size_t next = 0;
  for (int32_t t = 1; t <= highest; ++t) {
    CdDiscTrack track;
    track.start = at;
    uint32_t length = kDataTrackFrames;
    if (next < found.size() && found[next].track == t) {
      const CdTrackFile& f = found[next++];
      drive.files[size_t(t)] = f;
      const int64_t frames = (f.frames * kFramesPerSecond + f.rate - 1) / f.rate;
      length = uint32_t(std::clamp<int64_t>(frames, 1, 0x7FFFFF));
    } else {
      track.data = true;
    }
    tracks.push_back(track);
    at += length;
  }
  drive.installed = true;
  drive.letter = 3;
  std::vector<CdTrackFile> files = std::move(drive.files);
  CdDriveInsertDisc(1, tracks, at);
  drive.files = std::move(files);
}

uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Red Book minute:second:frame of an HSG frame, as the 32-bit value the
// extension stores (frame in the low byte).
uint32_t red_book(uint32_t hsg) {
  const uint32_t f = hsg + 150;
  return ((f / 4500) << 16) | (((f / 75) % 60) << 8) | (f % 75);
}

// Ends a play that ran to its end.
void update_play() {
  if (!drive.playing) return;
  const int64_t elapsed = MachineNowNs() - drive.start_ns;
  const int64_t frames = elapsed <= 0 ? 0 : elapsed * kFramesPerSecond / kNsPerSecond;
  const int64_t at = int64_t(drive.play_start) + frames;
  if (at >= int64_t(drive.play_end)) {
    drive.playing = false;
    drive.paused = false;
    drive.head = drive.play_end;
  } else {
    drive.head = uint32_t(at);
  }
}

bool ready() { return drive.disc && !drive.door_open; }

int32_t track_of(uint32_t frame) {
  int32_t found = 0;
  for (size_t i = 0; i < drive.tracks.size(); ++i)
    if (drive.tracks[i].start <= frame) found = drive.first_track + int32_t(i);
  return found;
}

// An IOCTL input: fills the control block; the status without busy bits.
uint16_t ioctl_input(uint8_t* block, int32_t size, CdDriveRequest* entry) {
  if (size < 1) return kCdStatusError | kCdErrorGeneral;
  const uint8_t code = block[0];
  entry->control = code;
  auto fits = [size](int32_t n) { return size >= n; };
  switch (code) {
    case 6:   // device status: bit 0 door open
      if (!fits(5)) break;
      put32(block + 1, drive.door_open ? 1u : 0u);
      return kCdStatusDone;
    case 9:   // media changed: 1 not changed, 0xFF changed
      if (!fits(2)) break;
      if (drive.settling > 0) {
        --drive.settling;
        return kCdStatusError | kCdErrorNotReady;
      }
      if (!ready()) return kCdStatusError | kCdErrorNotReady;
      block[1] = drive.changed ? 0xFF : 1;
      drive.changed = false;
      return kCdStatusDone;
    case 10:   // audio disk info
      if (!fits(7)) break;
      if (!ready() || drive.tracks.empty()) return kCdStatusError | kCdErrorNotReady;
      block[1] = uint8_t(drive.first_track);
      block[2] = uint8_t(drive.first_track + int32_t(drive.tracks.size()) - 1);
      put32(block + 3, red_book(drive.lead_out));
      return kCdStatusDone;
    case 11: {   // audio track info
      if (!fits(7)) break;
      if (!ready()) return kCdStatusError | kCdErrorNotReady;
      const int32_t index = int32_t(block[1]) - drive.first_track;
      if (index < 0 || index >= int32_t(drive.tracks.size())) return kCdStatusError | kCdErrorSectorNotFound;
      put32(block + 2, red_book(drive.tracks[size_t(index)].start));
      block[6] = drive.tracks[size_t(index)].data ? 0x40 : 0x00;
      return kCdStatusDone;
    }
    case 12: {   // Q-channel: track, index, time in the track, time on the disc
      if (!fits(11)) break;
      if (!ready()) return kCdStatusError | kCdErrorNotReady;
      const int32_t track = track_of(drive.head);
      const uint32_t start = track > 0 ? drive.tracks[size_t(track - drive.first_track)].start : 0;
      const uint32_t rel = drive.head - start;
      const uint32_t abs = drive.head + 150;
      block[1] = 0x01;
      block[2] = uint8_t(track);
      block[3] = 1;
      block[4] = uint8_t(rel / 4500);
      block[5] = uint8_t((rel / 75) % 60);
      block[6] = uint8_t(rel % 75);
      block[7] = 0;
      block[8] = uint8_t(abs / 4500);
      block[9] = uint8_t((abs / 75) % 60);
      block[10] = uint8_t(abs % 75);
      return kCdStatusDone;
    }
    default:
      break;
  }
  return kCdStatusError | kCdErrorUnknownCommand;
}

uint16_t carry_out(uint8_t* request, int32_t length, CdDriveRequest* entry) {
  const uint8_t command = request[2];
  switch (command) {
    case 3:   // IOCTL input
      return length >= 26 ? ioctl_input(request + 26, length - 26, entry) : kCdStatusError | kCdErrorGeneral;
    case 12:   // IOCTL output: audio channel control
      if (length < 26 + 9 || request[26] != 3) return kCdStatusError | kCdErrorUnknownCommand;
      entry->control = 3;
      for (int i = 0; i < 4; ++i) drive.volume[i] = request[26 + 2 + 2 * i];
      return kCdStatusDone;
    case 131: {   // seek: stops any play
      if (length < 24) return kCdStatusError | kCdErrorGeneral;
      entry->start = get32(request + 20);
      if (!ready()) return kCdStatusError | kCdErrorNotReady;
      if (entry->start >= drive.lead_out) return kCdStatusError | kCdErrorSectorNotFound;
      drive.playing = drive.paused = false;
      drive.audio_on = false;
      drive.head = entry->start;
      return kCdStatusDone;
    }
    case 132: {   // play audio
      if (length < 22) return kCdStatusError | kCdErrorGeneral;
      entry->start = get32(request + 14);
      entry->count = get32(request + 18);
      if (!ready()) return kCdStatusError | kCdErrorNotReady;
      const int32_t track = track_of(entry->start);
      if (entry->start >= drive.lead_out || track == 0 || drive.tracks[size_t(track - drive.first_track)].data)
        return kCdStatusError | kCdErrorSectorNotFound;
      drive.play_start = entry->start;
      drive.play_end = uint32_t(std::min<uint64_t>(uint64_t(entry->start) + entry->count, drive.lead_out));
      drive.start_ns = MachineNowNs();
      drive.playing = drive.play_end > drive.play_start;
      drive.paused = false;
      drive.head = entry->start;
      start_audio(drive.play_start, drive.play_end, true);
      drive.audio_paused = -1;
      return kCdStatusDone;
    }
    case 133:   // stop: a playing drive pauses and can resume
      if (drive.playing) {
        drive.playing = false;
        drive.paused = true;
        drive.audio_paused = drive.audio_on ? audio_cursor() : -1;
      } else {
        drive.paused = false;
        drive.audio_paused = -1;
      }
      drive.audio_on = false;
      return kCdStatusDone;
    case 136:   // resume
      if (!drive.paused) return kCdStatusError | kCdErrorGeneral;
      drive.play_start = drive.head;
      drive.start_ns = MachineNowNs();
      drive.playing = true;
      drive.paused = false;
      // The sound goes on from exactly where it was heard to.
      if (drive.audio_paused >= 0) start_audio(drive.audio_paused, drive.play_end, false);
      else start_audio(drive.play_start, drive.play_end, true);
      drive.audio_paused = -1;
      return kCdStatusDone;
    default:
      return kCdStatusError | kCdErrorUnknownCommand;
  }
}

}   // namespace

bool CdInstallationCheck(int32_t* letters, int32_t* first_drive) {
  if (!drive.installed && !drive.scanned) insert_track_files();
  if (!drive.installed) {
    *letters = 0;
    return false;
  }
  *letters = 1;
  *first_drive = drive.letter;
  return true;
}

uint16_t CdSendDeviceRequest(int32_t drive_number, uint8_t* request, int32_t length) {
  if (request == nullptr || length < 13) return kCdStatusError | kCdErrorGeneral;
  CdDriveRequest entry;
  entry.command = request[2];
  uint16_t status;
  if (!drive.installed || drive_number != drive.letter) {
    status = kCdStatusError | kCdErrorNotReady;
  } else {
    update_play();
    status = carry_out(request, length, &entry);
    update_play();
    // A drive that is playing says so in every answer.
    if (drive.playing) status |= kCdStatusBusy;
    if ((status & kCdStatusError) == 0) status |= kCdStatusDone;
  }
  request[3] = uint8_t(status);
  request[4] = uint8_t(status >> 8);
  entry.status = status;
  // A record for tests, bounded: the game polls the drive every frame.
  if (drive.log.size() < kCdRequestsKept) drive.log.push_back(entry);
  return status;
}

void CdDriveToProgramStart() {
  drive = Drive{};
  stream.Close();
}

void CdDriveInstall(int32_t letter) {
  drive.installed = true;
  drive.letter = letter;
  drive.scanned = true;   // a drive set up by hand has no track files
}

void CdDriveInsertDisc(int32_t first_track, const std::vector<CdDiscTrack>& tracks, uint32_t lead_out) {
  drive.disc = true;
  drive.first_track = first_track;
  drive.tracks = tracks;
  drive.lead_out = lead_out;
  drive.changed = true;
  drive.playing = drive.paused = false;
  drive.head = 0;
  drive.files.clear();
  drive.audio_on = false;
  stream.Close();
}

void CdDriveSetDoorOpen(bool open) {
  update_play();
  drive.door_open = open;
  if (open) {
    drive.playing = drive.paused = false;
    drive.audio_on = false;
    drive.changed = true;
  }
}

void CdDriveSetSettling(int32_t answers) { drive.settling = answers; }

const std::vector<CdDriveRequest>& CdDriveRequests() { return drive.log; }
void CdDriveClearRequests() { drive.log.clear(); }

bool CdDrivePlaying() {
  update_play();
  return drive.playing;
}

uint32_t CdDrivePosition() {
  update_play();
  return drive.head;
}

uint8_t CdDriveOutputVolume(int32_t output) { return output >= 0 && output < 4 ? drive.volume[output] : 0; }

bool CdDriveAudioOn() { return drive.audio_on; }

bool CdDriveMixAudio(int32_t* mix, int32_t frames, int32_t rate) {
  if (!drive.audio_on || rate <= 0 || frames <= 0) return false;
  if (drive.audio_rate != rate) {
    // The output rate changed under a playing disc: go on from where it is.
    if (drive.audio_rate > 0) drive.audio_base = audio_cursor();
    drive.audio_rate = rate;
    drive.audio_frames = 0;
  }
  const float gain_l = float(drive.volume[0]) / 255.0f;
  const float gain_r = float(drive.volume[1]) / 255.0f;
  for (int32_t f = 0; f < frames; ++f) {
    // Where the disc is, in 1/75 s frames, for this output frame.
    const double at = audio_cursor();
    if (at >= double(drive.audio_end)) {
      drive.audio_on = false;
      break;
    }
    ++drive.audio_frames;
    const int32_t track = track_of(uint32_t(at));
    if (track <= 0 || size_t(track) >= drive.files.size() || drive.files[size_t(track)].rate <= 0 ||
        track == drive.audio_failed_track) {
      stream.Stop();   // a later audio track starts from its own place
      continue;
    }
    if (!stream.IsPlaying(track, rate)) {
      // The file's own frame under the cursor.
      const CdTrackFile& file = drive.files[size_t(track)];
      const double in_track = at - double(drive.tracks[size_t(track - drive.first_track)].start);
      if (!stream.Start(file, in_track * file.rate / kFramesPerSecond, rate)) {
        drive.audio_failed_track = track;
        continue;
      }
    }
    float left, right;
    stream.Next(&left, &right);
    mix[2 * f] += int32_t(std::lrint(left * gain_l));
    mix[2 * f + 1] += int32_t(std::lrint(right * gain_r));
  }
  return true;
}
