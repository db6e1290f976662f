#pragma once
// libQOpParams.so: the suite's hand-off library. The menu leaves a text with SetParams before it
// opens a program; the program reads it with GetParams and clears it with an empty text. The
// text lives in a file private to the user (mode 0600) under QUORIX_HOME.

#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A fresh BSTR with the hand-off text ("" when there is none); the caller frees it with
// QOpSysFreeString. Never fails: an unreadable hand-off reads as empty.
char16_t* GetParams(void);
// Stores the BSTR's text as the hand-off; an empty or null text removes it. A failure to write
// leaves no hand-off behind.
void SetParams(const char16_t* text);

#ifdef __cplusplus
}
#endif
