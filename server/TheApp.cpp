// The one application object, constructed before the entry point runs.
#include "server/KestraneApp.h"

CKestraneApp theApp;
