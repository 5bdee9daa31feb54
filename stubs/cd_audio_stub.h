// The CD module keeps the game's music requests itself (music_requests);
// this older name for that record stays for code written against it.
#pragma once
#include "platform/cd_audio.h"

using CdAudioStubRecord = MusicRequestRecord;
inline MusicRequestRecord& cd_audio_stub = music_requests;
