/*
 * Turns a quit request into an engine flag; requests made while it is set log nothing.
 */
#include "platform/os/application.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

void Application::quit() {
    if (!engine().quitRequested) logInfo("Quit requested");
    engine().quitRequested = true;
}

bool Application::isQuitting() { return engine().quitRequested; }

}  // namespace eng
