// The developer windows drawn over the game with Dear ImGui widgets:
//   - the console (Backquote toggles it): a scrolling log and an input line whose commands go to
//     eng::console() (see core/console.h), with Up/Down history;
//   - the frame statistics (F3 toggles them): frame time and rate (measured in real time, so a
//     long stall shows as long as it was), the renderer's CPU/GPU
//     frame times, draw calls, triangles and culling counts, the physics step cost, the screen
//     and scaled-buffer sizes, and any other line a module adds with addStat().
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class DevOverlay {
public:
    bool consoleOpen() const { return consoleOpen_; }
    void setConsoleOpen(bool open);
    bool statsShown() const { return statsShown_; }
    void setStatsShown(bool shown) { statsShown_ = shown; }

    /// Runs a console line as if typed, echoing it and its output into the log.
    void submit(const std::string& line);
    /// The console log, oldest first.
    struct LogLine {
        std::string text;
        bool error = false;
    };
    const std::deque<LogLine>& lines() const { return lines_; }

    /// Adds a line "name: value" to the F3 statistics.
    void addStat(std::string name, std::function<std::string()> value);

    /// The console takes the keyboard: the window layer should keep typed keys from the game
    /// (all but Backquote and F3, which toggle these windows through engine().input).
    bool wantsKeyboard() const;
    /// The pointer is over a developer window: presses there do not reach the game UI.
    bool wantsMouse() const;

    /// Toggle keys (UISystem::update calls it at the start of the frame).
    void handleKeys();
    /// ImGui windows; called inside the UI draw pass.
    void draw();

private:
    void drawConsole();
    void drawStats();
    void addLines(const std::string& text, bool error);

    bool consoleOpen_ = false;
    bool statsShown_ = false;
    bool focusInput_ = false;
    bool scrollToEnd_ = false;
    std::string input_;
    std::vector<std::string> history_;
    int historyPos_ = -1;
    std::deque<LogLine> lines_;
    struct Stat {
        std::string name;
        std::function<std::string()> value;
    };
    std::vector<Stat> stats_;
    std::deque<float> frameTimes_;  // real seconds between the last frames
    std::chrono::steady_clock::time_point lastFrame_{};
};

DevOverlay& devOverlay();

}  // namespace eng
