// The dialogue face of the program (see dialogue/session.hpp).
#pragma once

#include "dialogue/session.hpp"
