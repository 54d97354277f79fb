/*
 * Console and command-line handlers that save recordings to disk and play them back. Each handler
 * checks its argument count, does its work through the recorder, a ReplayPlayer or the
 * ReplayViewer, and throws a runtime_error whose text is the one line the user sees. A replay run
 * without a window goes start, playToEnd, finish, and only then is the result read from
 * DriveRecorder::replayed(). checkRecording takes the same path for the command line but turns
 * failures into exit codes instead of exceptions.
 */
#include "replay/replay_commands.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/core/console.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "replay/drive_recorder.h"
#include "replay/recording_file.h"
#include "replay/replay_player.h"
#include "replay/replay_viewer.h"

namespace replay {

namespace {

// Rounds to whole hundredths before splitting, so a carry reaches the minutes: 59.999 s becomes
// 6000 hundredths and prints 01:00.00, not 00:60.00. Likewise 83.456 s gives 8346 and prints
// 01:23.46.
std::string clock(double seconds) {
    const long hundredths = std::lround(seconds * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

// Padded with zeros to 16 digits, so two hashes can be compared by eye; the cast matches %llx
// whatever type uint64_t is on the platform.
std::string hashText(uint64_t h) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A drive can be decided before it has ended: decidedStep of 0 or more with `ended` false means
// won or lost, but cut off before the level-end screen. A negative decidedStep means nothing was
// decided.
std::string outcomeText(const Outcome& o) {
    if (!o.ended)
        return o.decidedStep >= 0 ? (o.won ? "finished, before the level-end screen"
                                           : "lost (" + o.reason + "), before the level-end screen")
                                  : "not finished";
    return o.won ? "won" : "lost (" + o.reason + ")";
}

void print(const Recording& r, std::ostream& out) {
    out << "Outcome: " << outcomeText(r.outcome) << "\n"
        << "Time: " << clock(r.outcome.clock) << "\n"
        << "Crates: " << r.outcome.crates << "\n"
        << "Poses: " << hashText(r.outcome.poseHash) << "\n";
}

void saveCommand(eng::Console&, const eng::Console::Args& a, std::ostream& out) {
    if (a.size() != 2) throw eng::Console::Usage();
    const DriveRecorder* recorder = DriveRecorder::instance;
    if (!recorder || (!recorder->inProgress() && !recorder->lastDrive()))
        throw std::runtime_error("replay: no drive has been recorded yet");
    // A drive in progress goes before the last finished one. The check above guarantees that one
    // of the two exists, so the dereference holds.
    const Recording r = recorder->inProgress() ? recorder->snapshot() : *recorder->lastDrive();
    std::string error;
    if (!writeRecording(a[1], r, &error)) throw std::runtime_error("replay: " + a[1] + " not written: " + error);
    out << "replay of " << r.title() << " (" << r.tape.frames.size() << " frames) saved to " << a[1] << "\n";
}

void playCommand(eng::Console&, const eng::Console::Args& a, std::ostream& out) {
    if (a.size() != 2) throw eng::Console::Usage();
    std::string why;
    std::optional<Recording> r = readRecording(a[1], &why);
    if (!r) throw std::runtime_error("replay: " + a[1] + " cannot be played: " + why);
    // In a window it is watched; headless it is played through and its outcome printed.
    if (eng::Renderer::instance()) {
        // The viewer takes the recording over, so `r` must not be used after this call; the
        // messages use the path instead of the title.
        if (!ReplayViewer::watch(std::move(*r), nullptr, &why))
            throw std::runtime_error("replay: " + a[1] + " cannot be played: " + why);
        out << "replay " << a[1] << " playing\n";
        return;
    }
    ReplayPlayer player;
    if (!player.start(*r, nullptr, &why)) throw std::runtime_error("replay: " + a[1] + " cannot be played: " + why);
    player.playToEnd();
    // finish() comes before the result is read, since it is what tells the recorder that the
    // replay has ended.
    player.finish();
    out << "Replay: " << r->title() << ", " << player.framesPlayed() << " frames\n";
    // The recorder needs no null check here: start() refuses to play when there is none.
    print(DriveRecorder::instance->replayed(), out);
}

void watchCommand(eng::Console&, const eng::Console::Args& a, std::ostream& out) {
    if (a.size() != 1) throw eng::Console::Usage();
    const DriveRecorder* recorder = DriveRecorder::instance;
    if (!recorder || !recorder->lastDrive()) throw std::runtime_error("replay: no drive has ended yet");
    std::string why;
    // Watches a copy, so the recorder keeps its last drive, and hands over the progress that drive
    // started from, so that the replay does not run on what the player has earned since.
    if (!ReplayViewer::watch(*recorder->lastDrive(), recorder->progressAtLastDrive(), &why))
        throw std::runtime_error("replay: the last drive cannot be watched: " + why);
    out << "watching the replay of " << recorder->lastDrive()->title() << "\n";
}

void stepCommand(eng::Console& console, const eng::Console::Args& a, std::ostream& out) {
    double seconds = 0.0;
    try {
        seconds = a.size() == 2 ? std::stod(a[1]) : -1.0;
    } catch (const std::exception&) {
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The -1
    // set for a wrong argument count also ends here.
    if (!(seconds >= 0.0 && seconds <= 3600.0)) throw eng::Console::Usage();
    ReplayViewer* viewer = ReplayViewer::active();
    if (!viewer) throw std::runtime_error("replay: no replay is being watched");
    // Pictures at the fixed frame time, as the window would show them.
    const float dt = console.engine().fixedFrameTime();
    // A picture may close the viewer, so active() is asked before each one. The small tolerance
    // keeps rounding in the summed `t` from adding a picture: at 0.02 s per picture, 1 second is
    // 50 pictures, not 51.
    for (double t = 0.0; t + 1e-9 < seconds && ReplayViewer::active(); t += dt) viewer->displayFrame(dt);
    out << (ReplayViewer::active() ? "replay at " + std::to_string(viewer->player().seconds()) + " s" : "replay left")
        << "\n";
}

// a[0] is the subcommand and counts in a.size(), which is why save, play and step want two
// arguments and watch wants one.
void replayCommand(eng::Console& console, const eng::Console::Args& a, std::ostream& out) {
    if (a.empty()) throw eng::Console::Usage();
    if (a[0] == "save") return saveCommand(console, a, out);
    if (a[0] == "play") return playCommand(console, a, out);
    if (a[0] == "watch") return watchCommand(console, a, out);
    if (a[0] == "step") return stepCommand(console, a, out);
    throw eng::Console::Usage();
}

const eng::Console::Command kCommands[] = {
    {"replay", "replay save PATH | replay play PATH | replay watch | replay step SECONDS",
     "save the drive in play (or the last one) to a file; play a saved drive again (watched in a window, "
     "else played through); watch the last drive; let the replay being watched run for SECONDS",
     replayCommand},
};

}  // namespace

int checkRecording(const std::string& file, bool verify, std::ostream& out, std::ostream& err) {
    std::string why;
    const std::optional<Recording> r = readRecording(file, &why);
    ReplayPlayer player;
    // `r` is tested first, so start() never sees an empty recording, and `why` holds the reason of
    // whichever step failed.
    if (!r || !player.start(*r, nullptr, &why)) {
        err << "tractor: the recording " << file << " cannot be played: " << why << "\n";
        return 2;
    }
    player.playToEnd();
    player.finish();
    const Recording& replayed = DriveRecorder::instance->replayed();
    out << "Replay: " << r->title() << ", recorded by tractor " << r->game << ", " << player.framesPlayed()
        << " frames\n";
    print(replayed, out);
    if (!verify) return 0;
    // The recording goes first: difference() words its result as "in the recording" for its first
    // argument and "in the replay" for its second.
    const std::string diff = difference(*r, replayed);
    if (!diff.empty()) {
        out << "Verify: the replay does not do what the recording did: " << diff << "\n";
        return 1;
    }
    out << "Verify: the replay did what the recording did (outcome, time, crates, and the poses at " << r->marks.size()
        << " checkpoints and at the end)\n";
    return 0;
}

void addReplayCommands(eng::Console& console) { console.addCommands(kCommands); }

}  // namespace replay
