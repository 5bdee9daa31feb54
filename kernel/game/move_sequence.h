// The hidden move sequence watched once per logic frame.
#pragma once
#include <cstdint>

extern int32_t move_sequence_stage;        // 0..8
extern int32_t move_sequence_turn;         // yaw turned in the turning stage, 65536ths of a turn
extern int16_t move_sequence_last_yaw;     // the player's yaw in the previous frame
extern int16_t move_sequence_last_state;   // the state that brought the machine into its stage

// Watches the player's moves; its result is not used.
int32_t CheckMoveSequence();
void MoveSequenceToProgramStart();
