/*
 * Holds the table of quality levels and the indices that select from it. Setters clamp before
 * storing, so current() and buffers() can index the table directly. The buffer level is kept apart
 * from the current one, so it may lag behind until adoptBufferSettings() or a later setter brings
 * them together.
 */
#include "platform/render/quality.h"

#include <algorithm>

namespace eng {

namespace {

// A row's position is its level index, so reordering rows changes what stored indices mean.
// Shorter rows leave their last fields at the struct's defaults, which turns coarse rounds and
// vertex lighting off from Medium up.
const std::vector<QualityLevel>& levels() {
    static const std::vector<QualityLevel> l = {
        // name, shadow map, shadow distance, soft, msaa, draw distance, specular, particles, anisotropy,
        // trilinear, layer cull scale, fast gamma, coarse rounds beyond, vertex lighting
        {"Very Low", 0, 0.0f, false, 0, 150.0f, false, 0.25f, 0, false, 0.6f, true, 20.0f, true},
        {"Low", 0, 0.0f, false, 0, 250.0f, false, 0.5f, 0, false, 0.75f, true, 20.0f, true},
        {"Medium", 1024, 50.0f, false, 0, 400.0f, true, 0.75f, 4, true, 1.0f, true},
        {"High", 2048, 70.0f, false, 2, 600.0f, true, 1.0f, 8, true, 1.0f},
        {"Very High", 2048, 80.0f, true, 4, 1000.0f, true, 1.0f, 8, true, 1.0f},
        {"Ultra", 4096, 120.0f, true, 4, 1500.0f, true, 1.0f, 16, true, 1.0f},
    };
    return l;
}

// Medium until a renderer recommends a level or the game chooses one.
int currentLevel = 2;
int bufferLevel = 2;
int recommended = 2;
bool chosen = false;

}  // namespace

int Quality::level() { return currentLevel; }
int Quality::count() { return static_cast<int>(levels().size()); }

void Quality::setLevel(int index, bool applyExpensiveChanges) {
    chosen = true;
    currentLevel = std::clamp(index, 0, count() - 1);
    if (applyExpensiveChanges) bufferLevel = currentLevel;
}

int Quality::recommendedLevel() { return recommended; }

// The recommendation is stored in any case, but once setLevel() has run it no longer touches the
// active levels. An index of 9 becomes 5, the last row.
void Quality::setRecommendedLevel(int index) {
    recommended = std::clamp(index, 0, count() - 1);
    if (!chosen) currentLevel = bufferLevel = recommended;
}

const std::vector<std::string>& Quality::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> out;
        for (const auto& l : levels()) out.push_back(l.name);
        return out;
    }();
    return n;
}

const QualityLevel& Quality::current() { return levels()[static_cast<size_t>(currentLevel)]; }
const QualityLevel& Quality::at(int index) { return levels()[static_cast<size_t>(std::clamp(index, 0, count() - 1))]; }
const QualityLevel& Quality::buffers() { return levels()[static_cast<size_t>(bufferLevel)]; }
void Quality::adoptBufferSettings() { bufferLevel = currentLevel; }

}  // namespace eng
