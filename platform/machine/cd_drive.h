// The CD drive and its driver extension: an installation check and device
// requests in the extension's byte layout (request header, then the
// command's fields; an IOCTL's control block right behind its 26-byte
// header). The drive plays the audio tracks of the disc in it as time passes
// on the machine clock, 75 frames a second. There is no drive unless the
// data location holds track files (the disc's music) or a test sets one up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint16_t kCdStatusDone = 0x100;
constexpr uint16_t kCdStatusBusy = 0x200;
constexpr uint16_t kCdStatusError = 0x8000;
constexpr uint16_t kCdErrorNotReady = 0x02;
constexpr uint16_t kCdErrorUnknownCommand = 0x03;
constexpr uint16_t kCdErrorSectorNotFound = 0x08;
constexpr uint16_t kCdErrorGeneral = 0x0C;

// Number of CD drive letters and the first one (0 = A); false when the
// extension is not there.
bool CdInstallationCheck(int32_t* letters, int32_t* first_drive);
// Carries out the request of `length` bytes at `request` on drive `drive`
// and writes its status word into bytes 3-4. Returns the status word.
uint16_t CdSendDeviceRequest(int32_t drive, uint8_t* request, int32_t length);

// --- machine set-up for tests and the real backend ---
struct CdDiscTrack {
  uint32_t start = 0;   // first frame (HSG sector) of the track
  bool data = false;    // a data track (not playable as audio)
};
void CdDriveToProgramStart();         // no drive
void CdDriveInstall(int32_t drive);   // a drive at this letter, empty
// Puts a disc in: tracks numbered from `first_track`, the lead-out frame
// after the last. The disc counts as changed once.
void CdDriveInsertDisc(int32_t first_track, const std::vector<CdDiscTrack>& tracks, uint32_t lead_out);
void CdDriveSetDoorOpen(bool open);
// The next `answers` media-changed requests answer "not ready".
void CdDriveSetSettling(int32_t answers);

// What the drive was asked, in order.
struct CdDriveRequest {
  uint8_t command;       // request command code
  uint8_t control = 0;   // IOCTL control-block code
  uint32_t start = 0;    // seek and play: first frame
  uint32_t count = 0;    // play: frames
  uint16_t status = 0;   // the answer
};
// The first kCdRequestsKept requests since the drive was reset or the list cleared.
constexpr std::size_t kCdRequestsKept = 4096;
const std::vector<CdDriveRequest>& CdDriveRequests();
void CdDriveClearRequests();
bool CdDrivePlaying();
uint32_t CdDrivePosition();   // frame under the head now
uint8_t CdDriveOutputVolume(int32_t output);

// The drive's sound. A disc built from track files (see cd_tracks.h; the
// installation check looks for them when no drive was set up by hand) is
// heard: while it plays, its audio at the output volumes of outputs 0
// (left) and 1 (right) is added into `mix` (`frames` interleaved stereo
// frames at `rate`). False when nothing is heard.
bool CdDriveAudioOn();
bool CdDriveMixAudio(int32_t* mix, int32_t frames, int32_t rate);
