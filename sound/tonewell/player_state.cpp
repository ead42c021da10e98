/*
 * Defines the process's one player; its destruction joins any running seek worker.
 */
#include "tonewell/player_state.hpp"

#include "tonewell/seek_worker.hpp"

namespace sound::tonewell {

PlayerState player;

PlayerState::~PlayerState() { cancel_seek(); }

}  // namespace sound::tonewell
