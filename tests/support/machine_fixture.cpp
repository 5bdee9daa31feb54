#include "tests/support/machine_fixture.h"

#include "frontend/inventory.h"
#include "frontend/option_pages.h"
#include "frontend/overlay.h"
#include "frontend/text.h"
#include "accel/accel.h"
#include "kernel/camera.h"
#include "kernel/cutscene.h"
#include "render/frame_present.h"
#include "kernel/demo.h"
#include "movie-decoders/decode_normal.h"
#include "movie/decode_double.h"
#include "movie/fmv_glue.h"
#include "movie/movie_audio.h"
#include "movie/movie_display.h"
#include "movie/movie_glue.h"
#include "movie/rpl_state.h"
#include "render/back_buffer.h"
#include "render/display.h"
#include "render/texture_anim.h"
#include "render/draw_list.h"
#include "render/insert.h"
#include "render/lighting.h"
#include "render/matrix.h"
#include "render/projection.h"
#include "render/raster.h"
#include "render/room_draw.h"
#include "render/room_list.h"
#include "render/view_window.h"
#include "render/water.h"
#include "objects/player.h"
#include "kernel/effects.h"
#include "kernel/flip_map.h"
#include "objects/bosses.h"
#include "objects/doors.h"
#include "objects/effect_objects.h"
#include "objects/pickups.h"
#include "kernel/floor_data.h"
#include "kernel/game_flow.h"
#include "kernel/game_pool.h"
#include "kernel/items.h"
#include "kernel/level.h"
#include "kernel/level_order.h"
#include "kernel/logic.h"
#include "kernel/move_sequence.h"
#include "kernel/object_types.h"
#include "kernel/random.h"
#include "kernel/savegame.h"
#include "kernel/settings.h"
#include "kernel/sound_effects.h"
#include "kernel/system.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/machine/files.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "stubs/input_services_stub.h"
#include "stubs/world_services_stub.h"

void ResetProgramState() {
  PlatformReset();
  HeadlessReset();
  SystemReset();
  GameFlowReset();
  RandomReset();
  InputReset();
  JoystickReset();
  MouseReset();
  VideoModesReset();
  PaletteReset();
  InputServicesStubReset();
  SettingsReset();
  SavegameReset();
  LevelOrderReset();
  SoundReset();
  CDAudioReset();   // music_track, music_requests
  LogicReset();
  CutSceneReset();
  FramePresentReset();
  FloorDataReset();
  FlipMapReset();
  DoorsReset();
  EffectObjectsReset();
  PickupsReset();
  WorldServicesStubReset();
  LevelReset();
  ObjectTypesReset();
  ItemsReset();
  EffectsReset();
  CameraReset();
  RoomListReset();
  SamplesReset();
  SoundEffectsReset();
  MoveSequenceReset();
  DemoReset();
  ResetTextStrings();
  PlayerReset();
  CreatureSlotsReset();
  BossesReset();
  InventoryItemsReset();
  OverlayReset();
  InventoryLoopReset();
  OptionPagesReset();
  MatrixReset();
  ViewWindowReset();
  ProjectionReset();
  LightingReset();
  DrawListReset();
  InsertReset();
  RasterReset();
  WaterReset();
  DoubleOutputReset();
  NormalOutputReset();
  RplStateReset();
  MovieDisplayReset();
  MovieAudioReset();
  FmvGlueReset();
  MovieGlueReset();
  BackBufferReset();
  DisplayReset();
  TextureAnimReset();
  RoomDrawReset();
  AccelReset();
  HeadlessAllowGl(false);
  player = PlayerRecord{};
  player_item = nullptr;
  software_only_build = false;
  game_pool_release();
}

void MachineTest::SetUp() {
  ResetProgramState();
  MachineSetDataRoot(dir_.path());
}

void MachineTest::TearDown() {
  ResetProgramState();
  MachineSetDataRoot(".");
}
