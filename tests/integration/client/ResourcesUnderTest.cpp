// The integration tests of Dorvel run its windows with its own resources.
#include "client/DorvelApp.h"

const ResourceModule& ResourcesUnderTest() { return DorvelResources(); }
