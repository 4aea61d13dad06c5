#include "smTools/SMNote.h"
