// The process-wide global store: a short ordered list of {symbol, value} entries through
// which the start-up hands the data and transfer directories, and the control set-up the
// shared edit font and brushes, to every window and table server.
// Invariant: keys are unique (symbols compare without case); entries keep the order in
// which their keys were first stored.
#pragma once

#include "platform/runtime/symbol.h"
#include "platform/runtime/value.h"

#include <vector>

// The five actions of FUNGLOBAL. SET and ADD act alike but stay distinct codes: SETGLOBAL
// stores the directories, ADDGLOBAL the graphic objects.
enum class GlobalAction { GET, SET, ADD, KILL, AXIT };

// The single owner of the store. Returns:
//   GET  the stored value, NIL when the key has none (no entry is made);
//   SET/ADD  the previous value when the key had an entry (now replaced), otherwise the new
//        value (now appended);
//   KILL the value as it was stored (the entry is removed; a FONT, BRUSH, DRAWOBJECT or
//        HELPDISPLAY object of exactly that class is sent DESTROY), NIL for a missing key;
//   AXIT NIL: destroys those graphic objects, drops the whole store (the next operation
//        starts an empty one) and lets Qt process the waiting events once.
// Runs on the GUI thread only; the store takes no lock.
rt::Value FUNGLOBAL(rt::Symbol key, const rt::Value &value, GlobalAction action);

rt::Value SETGLOBAL(rt::Symbol key, const rt::Value &value);
rt::Value ADDGLOBAL(rt::Symbol key, const rt::Value &value);
rt::Value GETGLOBAL(rt::Symbol key);

// TRUE when the object's own class name equals one of the symbols (exact class, not its
// ancestors); FALSE for a null object or an empty list.
bool ISINSTANCEINLIST(const rt::Value &object, const std::vector<rt::Symbol> &classes);

// The keys in store order (empty before the first store operation); for diagnostics.
std::vector<rt::Symbol> globalStoreKeys();
