// Object ids by name: the index of an object's row in the object-type table
// and the object field of its items. Only the ids some code names are here;
// each module adds the ones it uses.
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
  kObjPistolsPickup = 84,
  kObjShotgunPickup = 85,
  kObjMagnumsPickup = 86,
  kObjUzisPickup = 87,
  kObjShotgunAmmo = 89,
  kObjMagnumAmmo = 90,
  kObjUziAmmo = 91,
  kObjSmallMedipack = 93,
  kObjLargeMedipack = 94,
  kObjPassport = 71,          // the inventory's passport: load, save, new game, exit
  kObjPistolsItem = 99,       // the inventory's forms of the same objects
  kObjShotgunItem = 100,
  kObjMagnumsItem = 101,
  kObjUzisItem = 102,
  kObjSmallMedipackItem = 108,
  kObjLargeMedipackItem = 109,
  kObjArtefact = 143,
};
