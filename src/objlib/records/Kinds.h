#pragma once
// The declarative tables that drive the generic records: per list or transaction kind, its
// members (with type, the list a member cites, read-only and secret marks), its sub-objects
// (addresses), its line lists and the rules of its manager. Adding a kind is one table entry.
#include "objlib/records/ListKinds.h"
#include "objlib/records/ShapeDef.h"
#include "objlib/records/TxnKinds.h"
