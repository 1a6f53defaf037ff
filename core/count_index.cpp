#include "core/count_index.h"
