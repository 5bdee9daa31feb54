/*
 * Puts every module back to its program-start state by calling each one's reset in layer order:
 * host, platform, kernel, objects, render, frontend, movie and decoders, then accel. It then
 * points the lower layers' routine pointers at the higher layers' routines. The calls share no
 * state with one another, only the globals each reset sets. The routine-pointer wiring runs last
 * so it holds whatever the resets left behind. S_SetupSystem calls ConnectLayerRoutines too, so a
 * start without this reset still has the pointers wired.
 */
#include "kernel/game/program_start.h"

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "frontend/inventory.h"
#include "frontend/option_pages.h"
#include "frontend/overlay.h"
#include "frontend/text.h"
#include "kernel/game/camera.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/demo.h"
#include "kernel/game/display_keys.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/logic.h"
#include "kernel/game/move_sequence.h"
#include "kernel/game/object_setup.h"
#include "kernel/world/effects.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/system.h"
#include "kernel/world/triggers.h"
#include "movie-decoders/decode_normal.h"
#include "movie-decoders/generic_output.h"
#include "movie/decode_double.h"
#include "movie/fmv_glue.h"
#include "movie/movie_audio.h"
#include "movie/movie_display.h"
#include "movie/movie_glue.h"
#include "movie/rpl_state.h"
#include "objects/bosses.h"
#include "objects/creature_slots.h"
#include "objects/doors.h"
#include "objects/effect_objects.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "objects/traps.h"
#include "platform/cd_audio.h"
#include "platform/file_io.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/machine/host.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/back_buffer.h"
#include "render/display.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/game_frame.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/room_list.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"
#include "render/insert.h"
#include "render/lighting.h"
#include "render/raster.h"
#include "render/room_draw.h"
#include "render/texture_anim.h"

// Takes no input and has no result; each call repeats the whole reset, so it may run any number of
// times.
void AllModulesToProgramStart() {
  // The host and the machine under it.
  HostToProgramStart();

  // platform/
  software_only_build = false;   // the program variant: kelvsw sets it after this
  // The platform layer comes first among the modules because S_SetupSystem later reads its flags
  // (software_only_build, sound_enabled, display_high_res) to choose the surface size and
  // InitPlatform's flags.
  PlatformToProgramStart();
  InputToProgramStart();
  JoystickToProgramStart();
  MouseToProgramStart();
  VideoModesToProgramStart();
  PaletteToProgramStart();
  FileIoToProgramStart();
  SoundToProgramStart();
  SamplesToProgramStart();
  CDAudioToProgramStart();   // music_track, music_requests

  // kernel/
  game_pool_release();
  // SystemToProgramStart runs just after the pool is released: it sets game_pool_size back to
  // kGamePoolBudget and frees game_surface's buffer before clearing the surface.
  SystemToProgramStart();
  GameFlowToProgramStart();
  RandomToProgramStart();
  SettingsToProgramStart();
  SavegameToProgramStart();
  LevelOrderToProgramStart();
  LevelToProgramStart();
  ObjectTypesToProgramStart();
  ItemsToProgramStart();
  EffectsToProgramStart();
  FloorDataToProgramStart();
  FlipMapToProgramStart();
  CameraToProgramStart();
  SoundEffectsToProgramStart();
  MoveSequenceToProgramStart();
  LogicToProgramStart();
  CutSceneToProgramStart();
  DemoToProgramStart();

  // objects/
  PlayerToProgramStart();
  // Object modules follow the kernel, matching the header's rule that a module comes after the
  // layers it relies on.
  CreatureSlotsToProgramStart();
  DoorsToProgramStart();
  EffectObjectsToProgramStart();
  PickupsToProgramStart();
  BossesToProgramStart();

  // render/
  MatrixToProgramStart();
  // The render modules reset their tables here; the ripple and shimmer tables are zeroed earlier
  // by SystemToProgramStart and refilled only by S_SetupSystem.
  ViewWindowToProgramStart();
  ProjectionToProgramStart();
  LightingToProgramStart();
  DrawListToProgramStart();
  InsertToProgramStart();
  RasterToProgramStart();
  WaterToProgramStart();
  RoomListToProgramStart();
  RoomDrawToProgramStart();
  TextureAnimToProgramStart();
  BackBufferToProgramStart();
  DisplayToProgramStart();

  // frontend/
  ResetTextStrings();
  InventoryItemsToProgramStart();
  InventoryLoopToProgramStart();
  OverlayToProgramStart();
  OptionPagesToProgramStart();

  // movie/, movie-decoders/
  RplStateToProgramStart();
  DoubleOutputToProgramStart();
  NormalOutputToProgramStart();
  GenericOutputToProgramStart();
  MovieDisplayToProgramStart();
  MovieAudioToProgramStart();
  FmvGlueToProgramStart();
  MovieGlueToProgramStart();

  // accel/
  AccelToProgramStart();

  // ConnectLayerRoutines comes after every reset, so its assignments overwrite whatever those
  // resets left in the pointers.
  ConnectLayerRoutines();
}

// Only assigns pointers and reads nothing, so running it again, as S_SetupSystem does, gives the
// same wiring.
void ConnectLayerRoutines() {
  // platform/input.h
  in_cut_scene_routine = CameraInCutScene;
  display_keys_routine = ReadDisplayKeys;
  // platform/cd_audio.h
  music_effect_play = mn_play_effect;
  // The CD-audio layer plays and stops its effects through the sound-effect manager;
  // mn_silence_effect with a null owner stops every playing slot of the effect.
  music_effect_silence = mn_silence_effect;
  // kernel/world/level.h, kernel/world/system.h
  board_palette_routine = AccelLoadPalette;
  // These three are wired even in a software-only build, where S_SetupSystem returns 0 without
  // calling AccelInit.
  board_pages_routine = AccelLoadLevelTextures;
  board_shutdown_routine = AccelShutdown;
  // kernel/world/triggers.h
  trigger_object_routines = {UnpauseBaddie, LeverTriggerTest, LockTriggerTest, CollectibleTriggerTest, BurnPlayer};
  // kernel/world/object_types.h
  object_setup_routine = SetupObjectTypes;
  object_needs_no_model_routine = ObjectNeedsNoModel;
  // render/game_frame.h
  overlay_draw_routine = DrawOverlay;
  // frontend/inventory.h
  use_inventory_item = UsePlayerItem;
}
