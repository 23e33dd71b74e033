// Every component class of the menus that scenes may name.
#include "menus/register_menus_components.hpp"

#include "engine/component_class.hpp"
#include "menus/general_script.hpp"

void register_menus_components() { engine::ComponentRegistry::global().add<GeneralScript>(); }
