#pragma once
// libQOpError.so: the suite's error window. The master form hands it every exception that
// reaches the application, with the letter of its kind.

#include <stdint.h>

#include "framework/master/helper_libraries.h"

#ifdef __cplusplus
extern "C" {
#endif

// Shows the error window modally over the window `windowHandle` (a window id of this process,
// or 0): its title names the kind ("D" database, "C" conversion, "R" system resources, "X" any
// other, "G" no exception object), then the form title; it shows the message and, under it, the
// details (the statement involved), all of which the person may copy. `exception` may be null.
// `reserved` is 0.
void PGnMostrarError(uintptr_t windowHandle, const char16_t* formTitle, const char16_t* kind,
                     const quorix::QOpErrorException* exception, int reserved);

#ifdef __cplusplus
}
#endif
