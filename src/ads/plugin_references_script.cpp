/*
 * Registers the template fields for authored data and defines the static Instance, which stays
 * null until a component of this type is created.
 */
#include "ads/plugin_references_script.h"

PluginReferencesScript* PluginReferencesScript::Instance = nullptr;

void PluginReferencesScript::reflect(eng::Reflect<PluginReferencesScript>& r) {
    r.field("adControllerTemplate", &PluginReferencesScript::adControllerTemplate)
        .field("dispatcherTemplate", &PluginReferencesScript::dispatcherTemplate)
        .field("threshholdTime", &PluginReferencesScript::threshholdTime);
}
TRACTOR_REGISTER(PluginReferencesScript);
