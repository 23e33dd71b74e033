// The probe's designer field and operations, named once for every test program.
#include "support/probe.hpp"

#include "engine/component_fields.hpp"

namespace test {

void Probe::describe(engine::ClassBuilder<Probe>& c) {
    c.field("label", &Probe::label).operation("ping", &Probe::ping).operation("say", &Probe::say);
}

} // namespace test
