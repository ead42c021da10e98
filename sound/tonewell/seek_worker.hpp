#pragma once

// The seek: a worker thread that runs the driver ahead to a goal tick as fast
// as the machine allows, while the audio callback outputs silence, and
// renders only the last ticks before the goal so that the sound chip reaches
// the state it would have there.

namespace sound::tonewell {

// Starts the worker toward g_target. g_seeking must be set: the worker clears
// it as it ends. When no thread can be started, the seek ends at once as if
// cancelled.
void start_seek_worker();

// Asks a running worker to stop and waits until it has ended.
void cancel_seek();

}  // namespace sound::tonewell
