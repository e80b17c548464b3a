// The record layouts live with the records; the dialogue's streams include them from here.
#pragma once

#include "records/layout.hpp"
