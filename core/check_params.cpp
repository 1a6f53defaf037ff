#include "core/check_params.h"
