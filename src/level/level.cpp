/*
 * Carries a level's authored data and runs its intro cameras and AI racers. DeActiveCameras hides
 * the cameras and schedules one activeCars call per racer slot; the calls carry no racer number,
 * so they share the index member, which moves on by one each time. setTimesList turns the racers'
 * start and end times into a sorted list of durations.
 */
#include "level/level.h"

#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/ai_racer.h"
#include "state/player_data_controller.h"

void Level::reflect(eng::Reflect<Level>& r) {
    r.field("smartCarList", &Level::smartCarList)
        .field("noLaps", &Level::noLaps)
        .field("LastKnownPosition", &Level::LastKnownPosition)
        .field("CamerasList", &Level::CamerasList)
        .field("timesList", &Level::timesList)
        .field("isTimedMission", &Level::isTimedMission)
        .field("isSurvivalMission", &Level::isSurvivalMission)
        .field("time", &Level::time)
        .field("parTime", &Level::parTime)
        .field("index", &Level::index)
        .field("goodType", &Level::goodType)
        .field("isPickUpLevel", &Level::isPickUpLevel)
        .field("MissionInfo", &Level::MissionInfo)
        .field("speedLimit", &Level::speedLimit)
        .field("lvlEnv", &Level::lvlEnv);
    // DeActiveCameras passes "activeCars" to invoke as a string, so the name there and the one
    // registered here have to stay the same.
    r.op("ActiveCamera", &Level::ActiveCamera)
        .op("DeActiveCameras", &Level::DeActiveCameras)
        .op("activeCars", &Level::activeCars)
        .op("setTimesList", &Level::setTimesList);
}
TRACTOR_REGISTER(Level);

void Level::onEnable() {
    // The saved mode is always 1, so in normal play the racers are switched off.
    if (PlayerDataController::Instance && PlayerDataController::Instance->playerData.CurrentMode == 1)
        for (eng::AIRacer* car : smartCarList)
            if (car) car->object().setActive(false);
}

// The parameter hides the member of the same name, which counts racers from 0. Here 2 shows
// CamerasList[1], while 0 or a number past the end leaves every camera off.
void Level::ActiveCamera(int index) {
    for (eng::SceneObject* cam : CamerasList)
        if (cam) cam->setActive(false);
    if (index >= 1 && index <= static_cast<int>(CamerasList.size()) && CamerasList[index - 1])
        CamerasList[index - 1]->setActive(true);
}

void Level::DeActiveCameras() {
    for (eng::SceneObject* cam : CamerasList)
        if (cam) cam->setActive(false);
    // Three racers get delays of 0, 1.5 and 3 s. Empty slots are scheduled too.
    for (size_t j = 0; j < smartCarList.size(); ++j) invoke("activeCars", static_cast<float>(j) * 1.5f);
}

void Level::activeCars() {
    // The index isn't set back here, so calls after the last racer do nothing.
    if (index < 0 || index >= static_cast<int>(smartCarList.size())) return;
    if (eng::AIRacer* car = smartCarList[index]) car->setEnabled(true);
    // Moves on even past an empty slot; otherwise that slot would block every racer behind it.
    ++index;
}

// Rebuilt from nothing on each call. Empty slots are skipped and the result is sorted, so a
// position in timesList doesn't tell which racer drove that time.
void Level::setTimesList() {
    timesList.clear();
    for (eng::AIRacer* car : smartCarList)
        if (car) timesList.push_back(car->endTime - car->startTime);
    std::sort(timesList.begin(), timesList.end());
}
