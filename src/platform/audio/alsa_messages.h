// alsa-lib's own messages. It prints its configuration errors to standard error: on a machine
// without a sound card, SDL's ALSA back end makes it print "ALSA lib ..." lines by the dozen
// (from the main thread and from SDL's device-watching thread) before the game's own warning
// that it plays silently. They go to the engine log's file instead.
#pragma once

namespace eng {

/// From now on alsa-lib's messages, from any thread, are kept for logAlsaMessages(). Call it
/// before the audio system starts; calling it again changes nothing.
void routeAlsaMessagesToLog();

/// Writes the messages kept since the last call as informational lines of the engine log,
/// "ALSA: cannot find card '0' (confmisc.c:855)". Main thread only, as the log is.
void logAlsaMessages();

}  // namespace eng
