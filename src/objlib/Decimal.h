#pragma once
// The decimal rule of the core, under the name the object library reads it by.
#include "core/Decimal.h"

namespace hvn::objlib {
namespace Decimal = core::Decimal;
} // namespace hvn::objlib
