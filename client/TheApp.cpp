// The one application object, constructed before the entry point runs.
#include "client/DorvelApp.h"

CDorvelApp theApp;
