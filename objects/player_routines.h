// The player's land and air routines: one control routine per state (run
// before the animation step), one collision routine per state (after it),
// and the shared tests the collision routines are built from. The routine
// tables of player.h bind them to the states.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

// ---- Shared numbers of the land routines ----
constexpr int32_t kBodyHeight = 762;   // probe height on land
constexpr int32_t kJumpUpBodyHeight = 870;
constexpr int32_t kNoDropLimit = 32512;    // an unlimited max_drop
constexpr int32_t kNoRiseLimit = -32512;   // an unlimited max_rise
constexpr int32_t kStepHeight = 384;       // step limits of walking
constexpr int16_t kFallFromSpeed = 131;    // vertical speed above which a jump becomes a fall
constexpr int16_t kFatalFallSpeed = 155;   // landing at this vertical speed or more kills
constexpr int16_t kWallGlance = 910;       // turn away from a wall met at the side

// Animations and their first frames that the player routines start.
struct AnimStart {
  int16_t anim;
  int16_t frame;
};
constexpr AnimStart kAnimStand{11, 185};
constexpr AnimStart kAnimLand{24, 358};
constexpr AnimStart kAnimWalkStopRight{2, 58};
constexpr AnimStart kAnimWalkStopLeft{3, 74};
constexpr AnimStart kAnimWalkStepUpRight{57, 844};
constexpr AnimStart kAnimWalkStepUpLeft{58, 858};
constexpr AnimStart kAnimWalkStepDownLeft{59, 874};
constexpr AnimStart kAnimWalkStepDownRight{60, 887};
constexpr AnimStart kAnimRunStepUpRight{55, 830};
constexpr AnimStart kAnimRunStepUpLeft{56, 837};
constexpr AnimStart kAnimWalkBackStepDownRight{61, 899};
constexpr AnimStart kAnimWalkBackStepDownLeft{62, 930};
constexpr AnimStart kAnimFallForward{34, 492};
constexpr AnimStart kAnimFall{32, 481};
constexpr AnimStart kAnimHangGrab{96, 1493};
constexpr AnimStart kAnimFreeHangGrab{150, 3974};
constexpr AnimStart kAnimHangFromJumpUp{96, 1505};
constexpr AnimStart kAnimHangStill{96, 1514};
constexpr AnimStart kAnimWallBumpEarly{53, 800};
constexpr AnimStart kAnimWallBumpLate{54, 815};
constexpr AnimStart kAnimUnderwaterTread{108, 1736};
constexpr AnimStart kAnimClimbLow{50, 759};
constexpr AnimStart kAnimClimbHigh{42, 614};
constexpr AnimStart kAnimSlide{70, 1133};
constexpr AnimStart kAnimLetGo{28, 448};
constexpr AnimStart kAnimFallBack{93, 1473};
constexpr AnimStart kAnimSlideBack{104, 1677};
constexpr AnimStart kAnimSurfaceTread{114, 1937};
constexpr AnimStart kAnimDive{112, 1895};
constexpr AnimStart kAnimSurfaceDive{119, 2041};
constexpr AnimStart kAnimForwardRoll{146, 3857};
constexpr AnimStart kAnimClimbOut{111, 1849};

// Every animation start above, for the check that a level's player model has them all.
constexpr AnimStart kPlayerAnimStarts[] = {
    kAnimStand,
    kAnimLand,
    kAnimWalkStopRight,
    kAnimWalkStopLeft,
    kAnimWalkStepUpRight,
    kAnimWalkStepUpLeft,
    kAnimWalkStepDownLeft,
    kAnimWalkStepDownRight,
    kAnimRunStepUpRight,
    kAnimRunStepUpLeft,
    kAnimWalkBackStepDownRight,
    kAnimWalkBackStepDownLeft,
    kAnimFallForward,
    kAnimFall,
    kAnimHangGrab,
    kAnimFreeHangGrab,
    kAnimHangFromJumpUp,
    kAnimHangStill,
    kAnimWallBumpEarly,
    kAnimWallBumpLate,
    kAnimUnderwaterTread,
    kAnimClimbLow,
    kAnimClimbHigh,
    kAnimSlide,
    kAnimLetGo,
    kAnimFallBack,
    kAnimSlideBack,
    kAnimSurfaceTread,
    kAnimDive,
    kAnimSurfaceDive,
    kAnimForwardRoll,
    kAnimClimbOut,
};

// Sets the item's animation and frame.
void SetPlayerAnim(Item* item, AnimStart start);

// ---- Control routines (before the animation step) ----
void PlayerWalkControl(Item* item, CollisionProbe* probe);
void PlayerRunControl(Item* item, CollisionProbe* probe);
void PlayerStandControl(Item* item, CollisionProbe* probe);
void PlayerForwardJumpControl(Item* item, CollisionProbe* probe);
void PlayerHopBackControl(Item* item, CollisionProbe* probe);
void PlayerTurnRightControl(Item* item, CollisionProbe* probe);
void PlayerTurnLeftControl(Item* item, CollisionProbe* probe);
void PlayerProbeFlagsOnlyControl(Item* item, CollisionProbe* probe);   // death, climbs
void PlayerFallControl(Item* item, CollisionProbe* probe);
void PlayerHangControl(Item* item, CollisionProbe* probe);
void PlayerReachControl(Item* item, CollisionProbe* probe);
void PlayerJumpPrepareControl(Item* item, CollisionProbe* probe);
void PlayerWalkBackControl(Item* item, CollisionProbe* probe);
void PlayerFastTurnControl(Item* item, CollisionProbe* probe);
void PlayerStepRightControl(Item* item, CollisionProbe* probe);
void PlayerStepLeftControl(Item* item, CollisionProbe* probe);
void PlayerSlideControl(Item* item, CollisionProbe* probe);
void PlayerJumpBackControl(Item* item, CollisionProbe* probe);
void PlayerAirControl(Item* item, CollisionProbe* probe);   // side jumps, jump up
void PlayerFallBackControl(Item* item, CollisionProbe* probe);
void PlayerShimmyLeftControl(Item* item, CollisionProbe* probe);
void PlayerShimmyRightControl(Item* item, CollisionProbe* probe);
void PlayerSlideBackControl(Item* item, CollisionProbe* probe);
void PlayerPushPullControl(Item* item, CollisionProbe* probe);
void PlayerGripControl(Item* item, CollisionProbe* probe);
void PlayerPickUpControl(Item* item, CollisionProbe* probe);
void PlayerSwitchControl(Item* item, CollisionProbe* probe);
void PlayerKeyPuzzleControl(Item* item, CollisionProbe* probe);
void PlayerSeizedControl(Item* item, CollisionProbe* probe);
void PlayerReceptacleControl(Item* item, CollisionProbe* probe);
void PlayerTransformationControl(Item* item, CollisionProbe* probe);
void PlayerSwanDiveControl(Item* item, CollisionProbe* probe);
void PlayerSwanDiveFallControl(Item* item, CollisionProbe* probe);
void PlayerClimbOutControl(Item* item, CollisionProbe* probe);
// The routine of states without one.
void PlayerNoRoutine(Item* item, CollisionProbe* probe);

// ---- Collision routines (after the animation step) ----
void PlayerWalkCollision(Item* item, CollisionProbe* probe);
void PlayerRunCollision(Item* item, CollisionProbe* probe);
void PlayerStandCollision(Item* item, CollisionProbe* probe);
void PlayerForwardJumpCollision(Item* item, CollisionProbe* probe);
void PlayerHopBackCollision(Item* item, CollisionProbe* probe);
void PlayerTurnCollision(Item* item, CollisionProbe* probe);
void PlayerDeathCollision(Item* item, CollisionProbe* probe);
void PlayerFallCollision(Item* item, CollisionProbe* probe);
void PlayerHangCollision(Item* item, CollisionProbe* probe);
void PlayerReachCollision(Item* item, CollisionProbe* probe);
void PlayerBumpCollision(Item* item, CollisionProbe* probe);
void PlayerJumpPrepareCollision(Item* item, CollisionProbe* probe);
void PlayerWalkBackCollision(Item* item, CollisionProbe* probe);
void PlayerStepRightCollision(Item* item, CollisionProbe* probe);
void PlayerStepLeftCollision(Item* item, CollisionProbe* probe);
void PlayerBackRollCollision(Item* item, CollisionProbe* probe);
void PlayerSlideCollision(Item* item, CollisionProbe* probe);
void PlayerSideJumpCollision(Item* item, CollisionProbe* probe);   // jump back, right, left
void PlayerJumpUpCollision(Item* item, CollisionProbe* probe);
void PlayerFallBackCollision(Item* item, CollisionProbe* probe);
void PlayerShimmyCollision(Item* item, CollisionProbe* probe);
void PlayerRollCollision(Item* item, CollisionProbe* probe);
void PlayerSwanDiveCollision(Item* item, CollisionProbe* probe);
void PlayerSwanDiveFallCollision(Item* item, CollisionProbe* probe);
void PlayerFixedSpotCollision(Item* item, CollisionProbe* probe);

// ---- Shared tests: 1 when the test took over the frame ----
int32_t TestHeadHit(Item* item, CollisionProbe* probe);
int32_t TestWallOnGround(Item* item, CollisionProbe* probe);
int32_t TestWallInAir(Item* item, CollisionProbe* probe);
int32_t TestWallInAirNoBounce(Item* item, CollisionProbe* probe);
int32_t TestSlope(Item* item, CollisionProbe* probe);
int32_t ApplyFallDamage(Item* item);
// Floor height `distance` along `angle` minus y; -32512 where there is none.
int32_t FloorAheadHeight(const Item* item, int16_t angle, int32_t distance);
int32_t TryClimbLedge(Item* item, CollisionProbe* probe);
int32_t TryGrabFromReach(Item* item, CollisionProbe* probe);
int32_t IsFreeHangSpot(const Item* item, int16_t angle);
int32_t TryGrabFromJumpUp(Item* item, CollisionProbe* probe);
void CollideHang(Item* item, CollisionProbe* probe);
void ProbeFixedSpot(Item* item, CollisionProbe* probe);
void CollideSideJump(Item* item, CollisionProbe* probe);
void CollideSlide(Item* item, CollisionProbe* probe);

// Snaps a yaw to the nearest axis within the narrow (ledge climb) or wide
// (grab, climb out) window; 1 and the axis in *snapped, or 0 outside.
int32_t SnapToAxisNarrow(int16_t yaw, int16_t* snapped);
int32_t SnapToAxisWide(int16_t yaw, int16_t* snapped);

// Heading of the slide that runs now (1 at the start of a game, so that the
// first slide always starts its animation).
extern int16_t last_slide_angle;
