// Object ids by name: the index of an object's row in the object-type table
// and the object field of its items. Ranges (doorways, keys, puzzle holes)
// name their first and last member; the ones between count up from the first.
#pragma once
#include <cstdint>

enum ObjectId : int16_t {
  kObjPlayer = 0,
  kObjPistolAnims = 1,        // arm animations and meshes of the pistols
  kObjShotgunAnims = 2,       // arm animations and meshes of the long gun
  kObjMagnumAnims = 3,
  kObjUziAnims = 4,
  kObjPlayerBody = 5,         // extra-animation body (outfit, transformation)
  kObjMirrorTwin = 6,
  // creatures
  kObjLeaper = 7,
  kObjRearingBrute = 8,
  kObjSmallFlyer = 9,
  kObjAmphibianLand = 10,
  kObjAmphibianSwim = 11,
  kObjStalkerA = 12,
  kObjStalkerB = 13,
  kObjStalkerC = 14,
  kObjClimbingBiter = 15,
  kObjSmallBiterLand = 16,
  kObjSmallBiterSwim = 17,
  kObjGiant = 18,
  kObjPouncer = 19,
  kObjWingedBrute = 20,       // takes off and flies
  kObjWinglessBrute = 21,     // shoots, never flies
  kObjGroundBrute = 22,       // never shoots
  kObjCentaur = 23,
  kObjMummy = 24,
  kObjGunmanA = 27,
  kObjGunmanB = 28,
  kObjGunmanCLegs = 29,       // the second part of gunman C's model
  kObjGunmanC = 30,
  kObjGunmanD = 31,
  kObjGunmanE = 32,
  kObjFlyingBoss = 33,
  kObjGiantBoss = 34,
  // traps
  kObjCrumblingSlab = 35,
  kObjWallBlade = 36,
  kObjSpikeBed = 37,
  kObjRollingBall = 38,
  kObjFlyingDart = 39,
  kObjDartLauncher = 40,
  kObjFlapDoor = 41,
  kObjSwingingBlade = 42,
  kObjFallingSword = 43,
  kObjHammer = 44,
  kObjHammerBlock = 45,
  kObjBoltEmitter = 46,
  kObjSolidTriggeredAnim = 47,
  kObjPushBlockFirst = 48,
  kObjPushBlockLast = 51,
  kObjTallBlock = 52,
  kObjDroppingCeilingFirst = 53,
  kObjDroppingCeilingLast = 54,
  // switches, doors and bridges
  kObjLever = 55,
  kObjUnderwaterLever = 56,
  kObjDoorwayFirst = 57,
  kObjDoorwayLast = 64,
  kObjFloorHatchFirst = 65,
  kObjFloorHatchLast = 66,
  kObjFlatBridge = 68,
  kObjTiltBridge = 69,
  kObjSteepBridge = 70,
  // the inventory's own objects
  kObjPassport = 71,          // the inventory's passport: load, save, new game, exit
  kObjHomeItem = 73,
  kObjTriggeredAnimFirst = 74,
  kObjTriggeredAnimLast = 76,
  // cut-scene actors
  kObjCutSceneOrigin = 77,    // the actor that sets the origin
  kObjCutSceneActorA = 78,
  kObjCutSceneActorB = 79,
  kObjCutSceneAnimated = 80,
  kObjHiddenItem = 83,
  // pickups as they lie in the level
  kObjPistolsPickup = 84,
  kObjShotgunPickup = 85,
  kObjMagnumsPickup = 86,
  kObjUzisPickup = 87,
  kObjShotgunAmmo = 89,
  kObjMagnumAmmo = 90,
  kObjUziAmmo = 91,
  kObjSmallMedipack = 93,
  kObjLargeMedipack = 94,
  // the inventory's forms of the same objects
  kObjPistolsItem = 99,
  kObjShotgunItem = 100,
  kObjMagnumsItem = 101,
  kObjUzisItem = 102,
  kObjSmallMedipackItem = 108,
  kObjLargeMedipackItem = 109,
  kObjPuzzleFirst = 110,      // puzzle items 1-4 as pickups
  kObjPuzzleLast = 113,
  kObjPuzzleItemFirst = 114,  // their inventory forms
  kObjPuzzleItemLast = 117,
  kObjSocketFirst = 118,      // puzzle holes
  kObjSocketLast = 121,
  kObjFilledSocketFirst = 122,
  kObjFilledSocketLast = 125,
  kObjReceptacleKeyPickup = 126,
  kObjReceptacleKey = 127,    // what the receptacle takes
  kObjReceptacle = 128,
  kObjKeyFirst = 129,         // keys 1-4 as pickups
  kObjKeyLast = 132,
  kObjKeyItemFirst = 133,     // their inventory forms
  kObjKeyItemLast = 136,
  kObjKeyholeFirst = 137,
  kObjKeyholeLast = 140,
  kObjExtraPickupFirst = 141, // two more collectibles
  kObjExtraPickupLast = 142,
  kObjArtefact = 143,
  kObjArtefactDrop = 144,     // left with a magnum pair and a key when the artefact is held
  kObjBreakable = 145,
  kObjAnimatingArtefact = 146,
  kObjAnimatingSolid = 147,
  // effects and scenery
  kObjSmoke = 151,
  kObjSplashDrop = 153,
  kObjBubble = 155,
  kObjBlood = 158,
  kObjSlowPuff = 160,
  kObjCentaurStatue = 161,
  kObjCollapse = 162,
  kObjHatchingStatueA = 163,
  kObjSpark = 164,
  kObjDustCloud = 165,
  kObjGunFlash = 166,
  kObjFlyingPiece = 168,
  kObjInvisibleMarker = 169,
  kObjDripEmitter = 170,
  kObjTrailShot = 171,
  kObjMissileA = 172,         // the lighter, faster one
  kObjMissileB = 173,         // the heavy one that bursts where it lands
  kObjLavaBlob = 176,
  kObjLavaSpray = 177,
  kObjFireEffect = 178,
  kObjFireSource = 179,
  kObjCreepingLava = 180,
  kObjHatchingStatueB = 181,
  kObjOneShotAnim = 182,
  kObjRumble = 183,
  kObjFont = 190,             // the text font's sprites
};
