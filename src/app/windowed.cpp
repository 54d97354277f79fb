#include <iostream>

#include "app/session.h"
#include "platform/core/console.h"

void addGameCommands(eng::Console&) {}

int runWindowed(const Options& opt) {
    Options headless = opt;
    headless.headless = true;
    return runHeadless(headless, nullptr);
}
