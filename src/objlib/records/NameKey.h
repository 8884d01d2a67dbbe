#pragma once
// The company file's names are found by the one fold of core/NameFold.h; these are its names
// where objlib and the layers above it read them.
#include "core/NameFold.h"

namespace hvn::objlib {

using core::appendFoldKey;
using core::foldKey;
using core::foldKeyInto;
using core::sameNameKey;

} // namespace hvn::objlib
