// SPDX-License-Identifier: MIT
#include "forms/resource_list.h"
