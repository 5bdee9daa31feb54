// The object-type table and its set-up for a level: defaults for every
// entry, then one row per object (or run of objects) with its routines and
// values.
#include "kernel/game/object_setup.h"

#include <cstring>

#include "kernel/game/cutscene.h"
#include "kernel/world/collision.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "objects/armed_enemies.h"
#include "objects/bolt_hammer.h"
#include "objects/bosses.h"
#include "objects/creature_ai.h"
#include "objects/creatures.h"
#include "objects/doors.h"
#include "objects/effect_objects.h"
#include "objects/movable_blocks.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "objects/statues_mummy.h"
#include "objects/traps.h"
#include "render/item_draw.h"

namespace {

// Marks a numeric field the row does not set. apply_row writes a value only when it differs from
// this, so a row can set 0 or a negative number but never INT16_MIN itself.
constexpr int16_t kKeep = INT16_MIN;   // a value the row leaves as it is

// Flag letters of the rows.
constexpr uint8_t I = kObjIntelligent;
// Rows combine these letters with |, for example I | P | H | F | A for most creatures. apply_row
// ORs them into the entry, so a row can add a flag but never clear one.
constexpr uint8_t P = kObjSavePosition;
constexpr uint8_t H = kObjSaveHitPoints;
constexpr uint8_t F = kObjSaveFlags;
constexpr uint8_t A = kObjSaveAnim;

// Chosen per row and tested in apply_row against each id's own loaded flag at the moment the row
// runs. A kWhenLoaded row leaves an id without that flag exactly as the defaults left it.
enum RowWhen : uint8_t {
  kAlways,       // every level
  kWhenLoaded,   // only when the level defines the object's model
};

// An inclusive run of object ids, first to last. The default -1 pair marks an unused slot, which
// the loop in apply_rows skips because its first id fails the id >= 0 test. A range whose first id
// is past its last also applies to nothing.
struct IdRange {
  int16_t first = -1;
  int16_t last = -1;
};

// One row sets up every id in its ranges the same way. Every field's default means leave it: null
// routines, kKeep numbers, no flags, -1 bones and no copy. A row therefore names only what it
// changes, through designated initialisers given in declaration order.
struct ObjectTypeRow {
  // Up to six ranges per row; the collectibles row in kOtherRows uses all six.
  IdRange ids[6];
  RowWhen when = kAlways;
  // A null routine leaves the entry's routine as it is, so a row cannot clear one. After
  // SetupObjectTypes that means null for the five other routines and DrawItemModel for draw.
  InitialiseRoutine initialise = nullptr;
  ControlRoutine control = nullptr;
  CollisionRoutine collision = nullptr;
  DrawRoutine draw = nullptr;
  FloorRoutine floor = nullptr;
  CeilingRoutine ceiling = nullptr;
  // Each of these five numbers replaces the entry's value unless it is kKeep. Left at kKeep,
  // radius and hit_points keep the defaults from SetupObjectTypes, 10 and kNoHitPoints.
  int16_t hit_points = kKeep;
  int16_t pivot_length = kKeep;
  int16_t radius = kKeep;
  int16_t reaim_chance = kKeep;
  int16_t shadow_size = kKeep;
  uint8_t flags = 0;
  // Slots of -1 are skipped. apply_row flags each named bone of this id's own model, so two ids
  // sharing a row each get their own bones flagged.
  int8_t head_turn_bones[2] = {-1, -1};   // BoneLinks that get the extra Y rotation
  // Copied after the loaded check and before every other field, so the row's own values land on
  // top of the copy. The source must already be set up, which is why the winged brute's row comes
  // before the wingless brutes' row in kCreatureRows.
  int16_t copy_of = -1;                   // take this entry whole first
  // Applied last in apply_row, after the bone loop has used the model's real mesh count.
  bool loaded_without_meshes = false;     // marked loaded with no meshes of its own
};

// Applied in array order, so where two rows name the same id the later one wins field by field.
// Most creature rows are kWhenLoaded, so a level without the model keeps the defaults; the
// player's, the extra-animation body's and the mirror twin's rows apply on every level.
constexpr ObjectTypeRow kCreatureRows[] = {
    // 0 the player's item
    {.ids = {{kObjPlayer, kObjPlayer}},
     .initialise = InitPlayerItem,
     .draw = DrawNothing,
     .hit_points = 1000,
     .shadow_size = 160,
     .flags = P | H | F | A},
    // 5 extra-animation body
    {.ids = {{kObjPlayerBody, kObjPlayerBody}}, .control = AnimatedBodyControl},
    // 6 mirror twin
    {.ids = {{kObjMirrorTwin, kObjMirrorTwin}},
     .initialise = InitMirrorTwin,
     .control = MirrorTwinControl,
     .collision = CollideCreature,
     .draw = DrawMirrorTwin,
     .hit_points = 1000,
     .shadow_size = 160,
     .flags = P | H},
    // 7 leaper
    {.ids = {{kObjLeaper, kObjLeaper}},
     .when = kWhenLoaded,
     .initialise = InitLeaper,
     .control = LeaperControl,
     .collision = CollideCreature,
     .hit_points = 6,
     .pivot_length = 375,
     .radius = 341,
     .reaim_chance = 8192,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {2, -1}},
    // 8 rearing brute
    {.ids = {{kObjRearingBrute, kObjRearingBrute}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = RearingBruteControl,
     .collision = CollideCreature,
     .hit_points = 20,
     .pivot_length = 500,
     .radius = 341,
     .reaim_chance = 16384,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {13, -1}},
    // 9 small flyer
    {.ids = {{kObjSmallFlyer, kObjSmallFlyer}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = SmallFlyerControl,
     .collision = CollideCreature,
     .hit_points = 1,
     .radius = 102,
     .reaim_chance = 1024,
     .shadow_size = 128,
     .flags = I | P | H | F | A},
    // 18 giant
    {.ids = {{kObjGiant, kObjGiant}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = GiantControl,
     .collision = CollideCreature,
     .draw = DrawWithoutClipping,
     .hit_points = 100,
     .pivot_length = 2000,
     .radius = 341,
     .reaim_chance = 32767,
     .shadow_size = 64,
     .flags = I | P | H | F | A,
     .head_turn_bones = {10, 11}},
    // 19 pouncer
    {.ids = {{kObjPouncer, kObjPouncer}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = PouncerControl,
     .collision = CollideCreature,
     .hit_points = 20,
     .pivot_length = 400,
     .radius = 341,
     .reaim_chance = 16384,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {21, -1}},
    // 27 gunman A
    {.ids = {{kObjGunmanA, kObjGunmanA}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = GunmanAControl,
     .collision = CollideCreature,
     .hit_points = 50,
     .radius = 102,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {6, -1}},
    // 28 gunman B
    {.ids = {{kObjGunmanB, kObjGunmanB}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = GunmanBControl,
     .collision = CollideCreature,
     .hit_points = 70,
     .radius = 102,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {6, -1}},
    // 16 small biter on land
    {.ids = {{kObjSmallBiterLand, kObjSmallBiterLand}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = SmallBiterLandControl,
     .collision = CollideCreature,
     .hit_points = 5,
     .pivot_length = 200,
     .radius = 204,
     .reaim_chance = 8192,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {1, -1}},
    // 17 small biter swimming
    {.ids = {{kObjSmallBiterSwim, kObjSmallBiterSwim}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = SmallBiterSwimControl,
     .collision = CollideCreature,
     .hit_points = 5,
     .pivot_length = 200,
     .radius = 204,
     .reaim_chance = 8192,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {1, -1}},
    // 12 stalker
    {.ids = {{kObjStalkerA, kObjStalkerA}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = StalkerControl,
     .collision = CollideCreature,
     .hit_points = 30,
     .pivot_length = 400,
     .radius = 341,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {19, -1}},
    // 13 stalker, second kind
    {.ids = {{kObjStalkerB, kObjStalkerB}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = StalkerControl,
     .collision = CollideCreature,
     .hit_points = 25,
     .pivot_length = 400,
     .radius = 341,
     .reaim_chance = 8192,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {19, -1}},
    // 14 stalker, third kind
    {.ids = {{kObjStalkerC, kObjStalkerC}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = StalkerControl,
     .collision = CollideCreature,
     .hit_points = 45,
     .pivot_length = 400,
     .radius = 341,
     .reaim_chance = 8192,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {19, -1}},
    // 10 amphibian on land
    {.ids = {{kObjAmphibianLand, kObjAmphibianLand}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = AmphibianLandControl,
     .collision = CollideCreature,
     .hit_points = 20,
     .pivot_length = 600,
     .radius = 341,
     .reaim_chance = 8192,
     .shadow_size = 85,
     .flags = I | P | H | F | A,
     .head_turn_bones = {7, -1}},
    // 11 amphibian swimming
    {.ids = {{kObjAmphibianSwim, kObjAmphibianSwim}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = AmphibianSwimControl,
     .collision = CollideCreature,
     .hit_points = 20,
     .pivot_length = 600,
     .radius = 341,
     .reaim_chance = 1024,
     .shadow_size = 85,
     .flags = I | P | H | F | A,
     .head_turn_bones = {7, -1}},
    // 15 climbing biter
    {.ids = {{kObjClimbingBiter, kObjClimbingBiter}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = ClimbingBiterControl,
     .collision = CollideCreature,
     .hit_points = 22,
     .pivot_length = 250,
     .radius = 341,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {13, -1}},
    // 20 winged brute
    {.ids = {{kObjWingedBrute, kObjWingedBrute}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = WingedBruteControl,
     .collision = CollideCreature,
     .hit_points = 50,
     .pivot_length = 150,
     .radius = 341,
     .reaim_chance = 32767,
     .shadow_size = 85,
     .flags = I | P | H | F | A,
     .head_turn_bones = {0, 2}},
    // 21, 22 wingless brutes: the winged brute's whole entry, model included
    {.ids = {{kObjWinglessBrute, kObjGroundBrute}},
     .when = kWhenLoaded,
     .initialise = InitWinglessBrute,
     .reaim_chance = 8192,
     .copy_of = kObjWingedBrute},
    // 23 centaur
    {.ids = {{kObjCentaur, kObjCentaur}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = UpdateCentaur,
     .collision = CollideCreature,
     .hit_points = 120,
     .pivot_length = 400,
     .radius = 341,
     .reaim_chance = 32767,
     .shadow_size = 85,
     .flags = I | P | H | F | A,
     .head_turn_bones = {10, -1}},
    // 24 mummy
    {.ids = {{kObjMummy, kObjMummy}},
     .when = kWhenLoaded,
     .initialise = PrepareMummy,
     .control = UpdateMummy,
     .collision = CollideSolidObject,
     .hit_points = 18,
     .flags = H | F | A,
     .head_turn_bones = {2, -1}},
    // 30 gunman C
    {.ids = {{kObjGunmanC, kObjGunmanC}},
     .when = kWhenLoaded,
     .initialise = InitGunmanC,
     .control = GunmanCControl,
     .collision = CollideCreature,
     .draw = DrawGunmanC,
     .hit_points = 125,
     .radius = 204,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {0, -1}},
    // 31 gunman D
    {.ids = {{kObjGunmanD, kObjGunmanD}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = GunmanDControl,
     .collision = CollideCreature,
     .hit_points = 150,
     .radius = 102,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {0, -1}},
    // 32 gunman E
    {.ids = {{kObjGunmanE, kObjGunmanE}},
     .when = kWhenLoaded,
     .initialise = InitGunmanE,
     .control = GunmanEControl,
     .collision = CollideCreature,
     .hit_points = 200,
     .radius = 102,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {0, -1}},
    // 34 giant boss
    {.ids = {{kObjGiantBoss, kObjGiantBoss}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = GiantBossControl,
     .collision = CollideCreature,
     .hit_points = 500,
     .radius = 341,
     .reaim_chance = 32767,
     .shadow_size = 85,
     .flags = I | P | H | F | A,
     .head_turn_bones = {1, -1}},
    // 33 flying boss
    {.ids = {{kObjFlyingBoss, kObjFlyingBoss}},
     .when = kWhenLoaded,
     .initialise = PrepareCreature,
     .control = FlyingBossControl,
     .collision = CollideCreature,
     .hit_points = 400,
     .radius = 204,
     .reaim_chance = 32767,
     .shadow_size = 128,
     .flags = I | P | H | F | A,
     .head_turn_bones = {2, -1}},
    // 163, 181 hatching statues
    {.ids = {{kObjHatchingStatueA, kObjHatchingStatueA}, {kObjHatchingStatueB, kObjHatchingStatueB}},
     .when = kWhenLoaded,
     .initialise = PrepareHatchingStatue,
     .control = UpdateHatchingStatue,
     .collision = CollideSolidObject,
     .flags = F | A},
    // 161 centaur statue
    {.ids = {{kObjCentaurStatue, kObjCentaurStatue}},
     .when = kWhenLoaded,
     .initialise = PrepareCentaurStatue,
     .control = UpdateCentaurStatue,
     .collision = CollideSolidObject,
     .flags = F | A},
};

// Run after the creature rows. Every trap row applies on every level, whether or not the level
// defines the model.
constexpr ObjectTypeRow kTrapRows[] = {
    // 35 crumbling slab
    {.ids = {{kObjCrumblingSlab, kObjCrumblingSlab}},
     .control = CrumblingSlabControl,
     .floor = CrumblingSlabFloor,
     .ceiling = CrumblingSlabCeiling,
     .flags = P | F | A},
    // 36 wall blade
    {.ids = {{kObjWallBlade, kObjWallBlade}},
     .control = WallBladeControl,
     .collision = CollideTrap,
     .shadow_size = 128,
     .flags = F | A},
    // 42 swinging blade
    {.ids = {{kObjSwingingBlade, kObjSwingingBlade}},
     .control = SwingingBladeControl,
     .collision = CollideTrap,
     .flags = F | A},
    // 53-54 dropping ceilings
    {.ids = {{kObjDroppingCeilingFirst, kObjDroppingCeilingLast}},
     .control = DroppingCeilingControl,
     .collision = CollideTrap,
     .flags = P | F | A},
    // 38 rolling ball
    {.ids = {{kObjRollingBall, kObjRollingBall}},
     .initialise = InitRollingBallTrap,
     .control = RollingBallTrapControl,
     .collision = RollingBallTrapCollision,
     .flags = P | F | A},
    // 37 spike bed
    {.ids = {{kObjSpikeBed, kObjSpikeBed}}, .collision = SpikeBedCollision},
    // 43 falling sword
    {.ids = {{kObjFallingSword, kObjFallingSword}},
     .initialise = InitFallingSword,
     .control = FallingSwordControl,
     .collision = FallingSwordCollision,
     .shadow_size = 256,
     .flags = P | F | A},
    // 48-51 push blocks
    {.ids = {{kObjPushBlockFirst, kObjPushBlockLast}},
     .initialise = InitPushBlock,
     .control = PushBlockControl,
     .collision = PushBlockCollision,
     .draw = DrawPushBlock,
     .flags = P | F | A},
    // 46 bolt emitter
    {.ids = {{kObjBoltEmitter, kObjBoltEmitter}},
     .initialise = InitBoltEmitter,
     .control = BoltEmitterControl,
     .collision = BoltEmitterCollision,
     .draw = DrawBoltEmitter,
     .flags = F},
    // 44 hammer
    {.ids = {{kObjHammer, kObjHammer}},
     .initialise = InitHammer,
     .control = HammerControl,
     .collision = HammerHeadCollision,
     .draw = DrawWithoutClipping,
     .flags = F | A},
    // 160 slow puff
    {.ids = {{kObjSlowPuff, kObjSlowPuff}}, .control = SlowPuffControl, .draw = DrawItemAsSprite},
    // 52 tall block
    {.ids = {{kObjTallBlock, kObjTallBlock}},
     .initialise = InitTallBlock,
     .control = TallBlockControl,
     .flags = P | F | A},
    // 128 receptacle
    {.ids = {{kObjReceptacle, kObjReceptacle}}, .collision = ReceptacleCollision, .draw = DrawNothing},
    // 179 fire source
    {.ids = {{kObjFireSource, kObjFireSource}}, .control = FireSourceControl, .draw = DrawNothing},
    // 177 lava spray
    {.ids = {{kObjLavaSpray, kObjLavaSpray}},
     .control = LavaSprayControl,
     .collision = CollideSolidObject,
     .draw = DrawNothing},
    // 176 lava blob
    {.ids = {{kObjLavaBlob, kObjLavaBlob}}, .control = LavaBlobControl},
    // 180 creeping lava
    {.ids = {{kObjCreepingLava, kObjCreepingLava}},
     .control = CreepingLavaControl,
     .collision = CollideCreature,
     .flags = P | F | A},
    // 45 hammer block
    {.ids = {{kObjHammerBlock, kObjHammerBlock}},
     .collision = HammerBlockCollision,
     .draw = DrawWithoutClipping,
     .flags = F | A},
    // 39 flying dart
    {.ids = {{kObjFlyingDart, kObjFlyingDart}},
     .control = FlyingDartControl,
     .collision = CollideSolidObject,
     .shadow_size = 128,
     .flags = F},
    // 40 dart launcher
    {.ids = {{kObjDartLauncher, kObjDartLauncher}}, .control = DartLauncherControl},
    // 178 fire effect
    {.ids = {{kObjFireEffect, kObjFireEffect}}, .control = FireEffectControl},
};

// Run last of the three tables. Only the flap door's row waits for a loaded model, and the flying
// body piece's row marks its id loaded itself.
constexpr ObjectTypeRow kOtherRows[] = {
    // 169 invisible marker
    {.ids = {{kObjInvisibleMarker, kObjInvisibleMarker}}, .draw = DrawNothing},
    // 68 flat bridge
    {.ids = {{kObjFlatBridge, kObjFlatBridge}}, .floor = FlatBridgeFloor, .ceiling = FlatBridgeCeiling},
    // 69 gently tilted bridge
    {.ids = {{kObjTiltBridge, kObjTiltBridge}}, .floor = TiltBridgeFloor, .ceiling = TiltBridgeCeiling},
    // 70 steeply tilted bridge
    {.ids = {{kObjSteepBridge, kObjSteepBridge}}, .floor = SteepBridgeFloor, .ceiling = SteepBridgeCeiling},
    // 41 flap door
    {.ids = {{kObjFlapDoor, kObjFlapDoor}},
     .when = kWhenLoaded,
     .control = TriggeredAnimControl,
     .collision = FlapDoorCollision,
     .floor = FlapDoorFloor,
     .ceiling = FlapDoorCeiling,
     .flags = F | A},
    // 55 lever
    {.ids = {{kObjLever, kObjLever}}, .control = LeverControl, .collision = LeverCollision, .flags = F | A},
    // 56 underwater lever
    {.ids = {{kObjUnderwaterLever, kObjUnderwaterLever}},
     .control = LeverControl,
     .collision = UnderwaterLeverCollision,
     .flags = F | A},
    // 57-64 doorways
    {.ids = {{kObjDoorwayFirst, kObjDoorwayLast}},
     .initialise = InitDoorway,
     .control = DoorwayControl,
     .collision = CollideDoor,
     .draw = DrawWithoutClipping,
     .flags = F | A},
    // 65-66 floor hatches
    {.ids = {{kObjFloorHatchFirst, kObjFloorHatchLast}},
     .control = FloorHatchControl,
     .floor = FloorHatchFloor,
     .ceiling = FloorHatchCeiling,
     .flags = F | A},
    // 74-76 triggered animations
    {.ids = {{kObjTriggeredAnimFirst, kObjTriggeredAnimLast}}, .control = TriggeredAnimControl, .flags = F},
    // 47 solid triggered animation
    {.ids = {{kObjSolidTriggeredAnim, kObjSolidTriggeredAnim}},
     .control = TriggeredAnimControl,
     .collision = CollideSolidObject,
     .flags = P | F | A},
    // collectibles: weapons, ammunition, medipacks, keys, puzzle items
    {.ids = {{kObjPistolsPickup, kObjLargeMedipack},
             {kObjPuzzle1, kObjPuzzle4},
             {kObjLeadBar, kObjLeadBar},
             {kObjKey1, kObjKey4},
             {kObjExtraPickup1, kObjExtraPickup2},
             {kObjArtefactDrop, kObjArtefactDrop}},
     .collision = CollectibleCollision,
     .draw = DrawItemAsSprite,
     .flags = F},
    // 143 artefact pickup
    {.ids = {{kObjArtefact, kObjArtefact}}, .collision = ArtefactPickupCollision, .draw = DrawItemAsSprite},
    // 162 collapsing object
    {.ids = {{kObjCollapse, kObjCollapse}},
     .control = CollapseControl,
     .collision = CollideSolidObject,
     .draw = DrawWithoutClipping,
     .flags = F | A},
    // 83 hidden item
    {.ids = {{kObjHiddenItem, kObjHiddenItem}}, .initialise = InitHiddenItem},
    // 137-140 keyholes
    {.ids = {{kObjKeyhole1, kObjKeyhole4}}, .collision = LockCollision, .flags = F},
    // 118-121 puzzle holes
    {.ids = {{kObjSocket1, kObjSocket4}}, .collision = SocketCollision, .flags = F},
    // 122-125 filled puzzle holes
    {.ids = {{kObjFilledSocket1, kObjFilledSocket4}}, .flags = F},
    // 147 animating solid object
    {.ids = {{kObjAnimatingSolid, kObjAnimatingSolid}},
     .control = AnimateControl,
     .collision = CollideSolidObject,
     .flags = F | A},
    // 182 one-shot animation
    {.ids = {{kObjOneShotAnim, kObjOneShotAnim}}, .control = OneShotAnimControl, .flags = P | F | A},
    // 146 animating artefact
    {.ids = {{kObjAnimatingArtefact, kObjAnimatingArtefact}},
     .control = AnimateControl,
     .collision = ArtefactCollision,
     .flags = F},
    // 77 cut-scene actor that sets the origin
    {.ids = {{kObjCutSceneOrigin, kObjCutSceneOrigin}},
     .initialise = CutSceneActorSetsOrigin,
     .control = CutSceneActorAtOrigin,
     .hit_points = 1},
    // 183 rumble
    {.ids = {{kObjRumble, kObjRumble}}, .control = RumbleControl, .draw = DrawNothing, .flags = F},
    // 145 breakable
    {.ids = {{kObjBreakable, kObjBreakable}}, .control = BreakableControl, .hit_points = 5, .flags = F},
    // 78-79 cut-scene actors at the origin
    {.ids = {{kObjCutSceneActorA, kObjCutSceneActorB}},
     .initialise = CutSceneActorInit,
     .control = CutSceneActorAtOrigin,
     .hit_points = 1},
    // 80 animating cut-scene actor
    {.ids = {{kObjCutSceneAnimated, kObjCutSceneAnimated}},
     .initialise = CutSceneActorInit,
     .control = CutSceneActorAnimate,
     .hit_points = 1},
    // 164 spark
    {.ids = {{kObjSpark, kObjSpark}}, .control = SparkControl},
    // 165 dust cloud
    {.ids = {{kObjDustCloud, kObjDustCloud}}, .control = DustCloudControl},
    // 158 blood
    {.ids = {{kObjBlood, kObjBlood}}, .control = UpdateBlood},
    // 151 smoke puff
    {.ids = {{kObjSmoke, kObjSmoke}}, .control = SmokePuffControl},
    // 172-173 missiles
    {.ids = {{kObjMissileA, kObjMissileB}}, .control = UpdateMissile},
    // 170 drip emitter
    {.ids = {{kObjDripEmitter, kObjDripEmitter}}, .control = DripEmitterControl, .draw = DrawNothing},
    // 171 trail shot
    {.ids = {{kObjTrailShot, kObjTrailShot}}, .control = TrailShotControl},
    // 168 flying body piece: drawn from the meshes of the body it came from
    {.ids = {{kObjFlyingPiece, kObjFlyingPiece}}, .control = UpdateFlyingPiece, .loaded_without_meshes = true},
    // 155 bubble
    {.ids = {{kObjBubble, kObjBubble}}, .control = UpdateBubble},
    // 153 splash drop
    {.ids = {{kObjSplashDrop, kObjSplashDrop}}, .control = SplashDropControl},
    // 166 gun flash
    {.ids = {{kObjGunFlash, kObjGunFlash}}, .control = GunFlashControl},
};

// Writes one row into one id's entry: the copy first, then each routine and number the row names,
// then the flags and head-turn bones, then the loaded-without-meshes override. Values are merged
// onto what is already there rather than replacing the whole entry.
void apply_row(const ObjectTypeRow& row, int32_t id) {
  ObjectType& type = object_types[id];
  // Example: the leaper's row on a level whose loader left kObjLoaded clear returns here. The
  // entry then keeps DrawItemModel, radius 10 and no control routine.
  if (row.when == kWhenLoaded && !(type.flags & kObjLoaded)) return;
  // A whole-struct copy: the source's routines, numbers, flags and model fields all replace this
  // entry's, its loaded flag included. The wingless brutes thus use the winged brute's model as
  // well as its routines.
  if (row.copy_of >= 0) type = object_types[row.copy_of];
  if (row.initialise) type.initialise = row.initialise;
  if (row.control) type.control = row.control;
  if (row.collision) type.collision = row.collision;
  if (row.draw) type.draw = row.draw;
  if (row.floor) type.floor = row.floor;
  if (row.ceiling) type.ceiling = row.ceiling;
  if (row.hit_points != kKeep) type.hit_points = row.hit_points;
  if (row.pivot_length != kKeep) type.pivot_length = row.pivot_length;
  if (row.radius != kKeep) type.radius = row.radius;
  if (row.reaim_chance != kKeep) type.reaim_chance = row.reaim_chance;
  if (row.shadow_size != kKeep) type.shadow_size = row.shadow_size;
  // OR only: bits set by the loader, kept by the reset mask or added by an earlier row all stay.
  type.flags |= row.flags;
  // A model has a bone per mesh after the first; a model with fewer bones
  // than the row names keeps them as they are (and another model's bones
  // are never touched).
  for (int8_t bone : row.head_turn_bones) {
    // A model with n meshes has n - 1 bones, numbered 0 to n - 2. A bone the model lacks, or no
    // bone words at all, skips the slot. For example, the giant's bones 10 and 11 need at least 12
    // meshes.
    if (bone < 0 || bone >= type.mesh_count - 1 || bone_words == nullptr) continue;
    // Each bone takes four words starting at the model's bone_index, and the flag goes into the
    // first of them. With bone_index 40 and bone 2 the word is 48. The sum is taken in 64 bits so
    // it cannot wrap before the bound check.
    const int64_t word = int64_t(type.bone_index) + int64_t(bone) * 4;
    // A negative bone_index or a word at or past bone_word_count leaves the words alone. Otherwise
    // the bit of value 8 is set, and setting it again on a later run changes nothing.
    if (type.bone_index >= 0 && word < bone_word_count) bone_words[word] |= 8;
  }
  // Marks the id loaded whatever the loader found. A mesh count of zero makes the head-turn loop
  // skip every bone of this entry on any later run.
  if (row.loaded_without_meshes) {
    type.flags |= kObjLoaded;
    type.mesh_count = 0;
  }
}

// Takes the array by reference so N is the table's length and the range-for needs no separate
// count.
template <size_t N>
void apply_rows(const ObjectTypeRow (&rows)[N]) {
  // Walks each row, then each of its six range slots, then each id in the range inclusively. An
  // unused slot's -1 first id ends the innermost loop at once.
  for (const ObjectTypeRow& row : rows)
    for (const IdRange& range : row.ids)
      for (int32_t id = range.first; id >= 0 && id <= range.last; ++id) apply_row(row, id);
}

}   // namespace

// Applies kCreatureRows. Within SetupObjectTypes it runs after the defaults and before the trap
// and other rows. Afterwards, in the software-only program, it adds kObjSaveFlags to the mirror
// twin on every level.
void SetupCreatureTypes() {
  apply_rows(kCreatureRows);
  // The software-only program also saves the mirror twin's flags.
  if (software_only_build) object_types[kObjMirrorTwin].flags |= kObjSaveFlags;
}

// Applies kTrapRows only. The defaults are not reset here, so the rows merge onto whatever the
// entries already hold.
void SetupTrapTypes() { apply_rows(kTrapRows); }

// Applies kOtherRows only, merging onto the entries as they stand, like SetupTrapTypes.
void SetupOtherObjectTypes() { apply_rows(kOtherRows); }

// Resets every entry's routines and numbers to the defaults, then applies the three tables in a
// fixed order: creatures, traps, other objects. The loader must have set the model fields and
// loaded flags first, because kWhenLoaded rows, the copy and the head-turn bones all read them.
void SetupObjectTypes() {
  // Covers every entry, including ids no row names. Those end with DrawItemModel, radius 10, no
  // routines, and pivot length and shadow size 0.
  for (ObjectType& type : object_types) {
    type.draw = DrawItemModel;
    type.radius = 10;
    type.hit_points = kNoHitPoints;
    type.initialise = nullptr;
    type.control = nullptr;
    type.floor = nullptr;
    type.ceiling = nullptr;
    type.collision = nullptr;
    type.pivot_length = 0;
    type.shadow_size = 0;
    // Clears each flag bit outside 0xc1 and leaves the bits inside it as they were. Flags a
    // previous level's rows added outside the mask therefore do not carry over; the rows then OR
    // their own flags back in.
    type.flags &= 0xc1;
  }
  // The order matters only where tables share an id: a later table's row overrides an earlier
  // row's named fields for that id.
  SetupCreatureTypes();
  SetupTrapTypes();
  SetupOtherObjectTypes();
}

// Reads the table as set up, so it answers false for every id before SetupObjectTypes has run,
// while draw is still null. Ids whose rows set DrawNothing include the receptacle, fire source,
// lava spray, invisible marker, rumble and drip emitter.
bool ObjectNeedsNoModel(int32_t object) {
  // The player's item draws nothing through its type but animates with its
  // model; the other invisible types only run a routine.
  return object != kObjPlayer && object_types[object].draw == DrawNothing;
}

// Zeroes every byte: null routines, zero numbers and no flags, the loaded bit included. Every
// kWhenLoaded row is then skipped until a loader sets flags again.
void ObjectTypesToProgramStart() { std::memset(object_types, 0, sizeof object_types); }
