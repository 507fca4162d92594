#pragma once
// A fresh engine with the headless services (input, audio, haptics, adverts, interface) installed
// before the test's own members are made, so members may hold references to them.

#include "platform/ui/Services.h"
#include "support/EngineFixture.h"

namespace testing_support {

class ServicesTest : public EngineTest {
protected:
    ServicesTest() { eng::InstallHeadlessServices(engine); }
};

}  // namespace testing_support
