/*
 * Chooses one weather object on the first frame and activates it. chooseIndex() only decides, and
 * onFirstFrame() acts on the result; an empty list or an empty slot ends in a warning with nothing
 * activated.
 */
#include "level/weather_manager.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"

void WeatherManager::reflect(eng::Reflect<WeatherManager>& r) {
    r.field("WeatherItems", &WeatherManager::WeatherItems).field("miniMap", &WeatherManager::miniMap);
}
TRACTOR_REGISTER(WeatherManager);

int WeatherManager::chooseIndex() const {
    const int count = static_cast<int>(WeatherItems.size());
    // Returned before the random draw, which would otherwise be given an empty range.
    if (count == 0) return -1;
    if (MConstants::CurrentGameMode != MConstants::GAME_MODES::FREE) {
        const int i = MConstants::CurrentLevelNumber - 1;
        // With five entries, level 3 takes index 2; level 6 gives 5, fails the test and falls
        // through to the random draw.
        if (i >= 0 && i < count) return i;
    }
    return eng::Random::range(0, count);
}

void WeatherManager::onFirstFrame() {
    // Done before the early returns, so the minimap is hidden even when no weather is found.
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE && miniMap) miniMap->setActive(false);

    // An empty list (a scene authored without weather) keeps the scene's own look.
    const int i = chooseIndex();
    if (i < 0) {
        eng::logWarning("WeatherManager on '" + object().path() + "': no weather variants; the scene keeps its look");
        return;
    }
    eng::SceneObject* weather = WeatherItems[static_cast<size_t>(i)];
    if (!weather) {
        eng::logWarning("WeatherManager on '" + object().path() + "': weather variant " + std::to_string(i) +
                        " is empty; the scene keeps its look");
        return;
    }
    weather->setActive(true);
}
