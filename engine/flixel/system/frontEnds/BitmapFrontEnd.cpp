#include "flixel/system/frontEnds/BitmapFrontEnd.h"

void BitmapFrontEnd::clearUnused() {}
void BitmapFrontEnd::clearCache() {}
