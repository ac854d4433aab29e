/*
 * Throws CInvalidArgException by value; control does not return to the caller.
 */
#include "platform/text/Exceptions.h"

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
