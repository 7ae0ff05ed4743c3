// Compiled with what the programs link: an engine-internal header must not be found there.
#include "platform/drive_table.h"
