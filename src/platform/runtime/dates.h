// Former name of datefunctions.h, kept only until the member and shell sources include
// that header; no new includes.
#pragma once

#include "platform/runtime/datefunctions.h"
