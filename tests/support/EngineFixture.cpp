#include "support/EngineFixture.h"
