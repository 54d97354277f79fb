/*
 * Draws a command console and a statistics panel as ImGui windows over the game. handleKeys()
 * toggles them and samples the frame time, so it belongs in each frame once; draw() shows
 * whichever is on. A line entered in the console goes through submit(), which runs it and adds the
 * echo, output and errors to the log. The log and the frame times are queues that drop their
 * oldest entries when full.
 */
#include "platform/ui/dev_overlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "platform/core/console.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/ui/imgui_host.h"

namespace eng {

namespace {
constexpr size_t kMaxLines = 1000;
// Frames behind the average and worst figures, about two seconds at 60 fps.
constexpr size_t kFrameWindow = 120;
}  // namespace

DevOverlay& devOverlay() {
    static DevOverlay o;
    return o;
}

void DevOverlay::setConsoleOpen(bool open) {
    // Only a change from closed to open asks for focus; opening an open console leaves it where it
    // is.
    if (open && !consoleOpen_) focusInput_ = true;
    consoleOpen_ = open;
}

bool DevOverlay::wantsKeyboard() const {
    // GetIO() needs a current context, so that test has to come first.
    return consoleOpen_ && ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard;
}

bool DevOverlay::wantsMouse() const {
    return (consoleOpen_ || statsShown_) && ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}

void DevOverlay::addStat(std::string name, std::function<std::string()> value) {
    stats_.push_back({std::move(name), std::move(value)});
}

void DevOverlay::addLines(const std::string& text, bool error) {
    std::istringstream in(text);
    // getline() drops the final newline, so output ending in one adds no blank line.
    for (std::string line; std::getline(in, line);) lines_.push_back({line, error});
    while (lines_.size() > kMaxLines) lines_.pop_front();
    scrollToEnd_ = true;
}

void DevOverlay::submit(const std::string& line) {
    addLines("> " + line, false);
    // Running the same line twice in a row keeps one history entry.
    if (!line.empty() && (history_.empty() || history_.back() != line)) history_.push_back(line);
    // -1 means no history entry is selected, so the next Up starts at the newest.
    historyPos_ = -1;
    // Two streams let errors get their own colour, but all output is then listed before all
    // errors, whatever order the command wrote them in.
    std::ostringstream out, err;
    console().execLine(line, out, err);
    if (!out.str().empty()) addLines(out.str(), false);
    if (!err.str().empty()) addLines(err.str(), true);
}

void DevOverlay::handleKeys() {
    const Input& in = engine().input;
    if (in.keyDown(Key::Backquote)) setConsoleOpen(!consoleOpen_);
    if (in.keyDown(Key::F3)) statsShown_ = !statsShown_;
    // Real time between frames, from the clock: the engine's frame time is capped, so a stall of
    // seconds would read as a tenth of one.
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier frame to measure from; a default time_point marks that.
    if (lastFrame_ != std::chrono::steady_clock::time_point{}) {
        frameTimes_.push_back(std::chrono::duration<float>(now - lastFrame_).count());
        if (frameTimes_.size() > kFrameWindow) frameTimes_.pop_front();
    }
    lastFrame_ = now;
}

void DevOverlay::draw() {
    if (!consoleOpen_ && !statsShown_) return;
    ImGui::PushFont(imgui::devFont());
    if (statsShown_) drawStats();
    if (consoleOpen_) drawConsole();
    ImGui::PopFont();
}

void DevOverlay::drawStats() {
    const ImGuiIO& io = ImGui::GetIO();
    // On the right, below the top corner: a game's HUD keeps its map and counters up there, and
    // the figures are read while driving with the map in view.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 10.0f, io.DisplaySize.y * 0.38f), ImGuiCond_Always,
                            ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.7f);
    // NoInputs lets clicks through to the game beneath the panel.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    if (ImGui::Begin("##stats", nullptr, flags)) {
        float avg = 0.0f, worst = 0.0f;
        for (float t : frameTimes_) {
            avg += t;
            worst = std::max(worst, t);
        }
        if (!frameTimes_.empty()) avg /= static_cast<float>(frameTimes_.size());
        // The rate comes from the mean time: frames of 10 and 30 ms average 20 ms, so 50 fps.
        ImGui::Text("Frame  %.2f ms (worst %.2f)  %.0f fps", avg * 1000.0f, worst * 1000.0f,
                    avg > 0 ? 1.0f / avg : 0.0f);
        FrameTiming timing;
        graphics().captureFrameTimings();
        if (graphics().getLatestTimings(1, &timing) == 1)
            ImGui::Text("CPU %.2f ms  GPU %.2f ms", timing.cpuFrameTime, timing.gpuFrameTime);
        const RenderStats& rs = graphics().stats();
        ImGui::Text("Draw calls %d  triangles %d", rs.drawCalls, rs.triangles);
        ImGui::Text("Cameras %d  visible %d  culled %d", rs.cameras, rs.visible, rs.culled);
        ImGui::Text("Physics %.2f ms (%d steps)", engine().physicsMs, engine().physicsSteps);
        ImGui::Text("Screen %d x %d  scene %d x %d (scale %.2f%s)", graphics().screenWidth(), graphics().screenHeight(),
                    graphics().scaledWidth(), graphics().scaledHeight(), graphics().widthScaleFactor(),
                    graphics().autoScale() ? ", auto" : "");
        // Each value function runs on every frame the panel is drawn, so it should be cheap.
        for (const Stat& s : stats_) ImGui::Text("%s  %s", s.name.c_str(), s.value().c_str());
        ImGui::Text("Time scale %.2f  frame %llu", engine().timeScale,
                    static_cast<unsigned long long>(engine().frameCount));
    }
    // ImGui wants End() after Begin() even when Begin() returned false.
    ImGui::End();
}

void DevOverlay::drawConsole() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(
        ImVec2(std::min(760.0f, io.DisplaySize.x - 20.0f), std::min(420.0f, io.DisplaySize.y * 0.6f)),
        ImGuiCond_FirstUseEver);
    // The window's close button clears this flag, and it is copied to consoleOpen_ on both ways
    // out.
    bool open = true;
    if (!ImGui::Begin("Console", &open, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        consoleOpen_ = open;
        return;
    }
    const float inputHeight = ImGui::GetFrameHeightWithSpacing();
    // The negative height leaves room for the input line at the bottom.
    ImGui::BeginChild("##log", ImVec2(0, -inputHeight), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const LogLine& l : lines_) {
        if (l.error) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
        // Log text may contain percent signs, which Text() would take as format codes.
        ImGui::TextUnformatted(l.text.c_str());
        if (l.error) ImGui::PopStyleColor();
    }
    // The cursor is now past the last line, so this shows the end of the log. It happens once per
    // addition, leaving the user free to scroll back.
    if (scrollToEnd_) ImGui::SetScrollHereY(1.0f);
    scrollToEnd_ = false;
    ImGui::EndChild();

    ImGui::PushItemWidth(-1.0f);
    // ImGui takes a plain function pointer, so the lambda can't capture and gets the overlay
    // through UserData.
    auto historyCallback = [](ImGuiInputTextCallbackData* data) -> int {
        auto* self = static_cast<DevOverlay*>(data->UserData);
        if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory || self->history_.empty()) return 0;
        const int n = static_cast<int>(self->history_.size());
        int& pos = self->historyPos_;
        // With three entries, Up gives 2, 1, 0 and then stays at 0. Down from 2 gives -1, which
        // leaves the field blank.
        if (data->EventKey == ImGuiKey_UpArrow)
            pos = pos < 0 ? n - 1 : std::max(0, pos - 1);
        else if (data->EventKey == ImGuiKey_DownArrow)
            pos = pos < 0 ? -1 : (pos + 1 >= n ? -1 : pos + 1);
        data->DeleteChars(0, data->BufTextLen);
        if (pos >= 0) data->InsertChars(0, self->history_[static_cast<size_t>(pos)].c_str());
        return 0;
    };
    if (focusInput_) {
        ImGui::SetKeyboardFocusHere();
        focusInput_ = false;
    }
    const bool entered =
        ImGui::InputText("##input", &input_, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory,
                         historyCallback, this);
    // The Backquote that toggles the console also arrives as typed text; the command language
    // never uses it.
    input_.erase(std::remove(input_.begin(), input_.end(), '`'), input_.end());
    if (entered) {
        const std::string line = input_;
        input_.clear();
        if (!line.empty()) submit(line);
        // Enter ends editing; -1 means the widget just submitted, so the field takes focus again
        // for the next command.
        ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::PopItemWidth();
    ImGui::End();
    consoleOpen_ = open;
}

}  // namespace eng
