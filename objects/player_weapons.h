// The player's weapons as the rest of the player code sees them: the
// per-frame weapon step and the reset of both arms' aim.
#pragma once

// Once per logic frame from every player dispatcher, after the collision routine.
void UpdateWeapons();
// Both arms' aim cleared, their arm animation set for the current weapon.
void InitWeaponArms();
