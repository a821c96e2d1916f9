#pragma once

#include "catalogue/movy.h"
#include "catalogue/row_list.h"

namespace torvane {

// The result of the movie list reads: one Movy per title, built as it is read.
using MovieList = RowList<Movy>;

}  // namespace torvane
