// The integration tests of Kestrane run its windows with its own resources.
#include "server/KestraneApp.h"

const ResourceModule& ResourcesUnderTest() { return KestraneResources(); }
