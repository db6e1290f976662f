#pragma once
// libQOpManRepo.so: the suite's report manager. MostrarPantalla shows a window listing the saved
// dynamic reports of every program; a person runs one on its window's current rows into the
// print preview or into a PDF file.
//
// MostrarPantalla takes no arguments: the window works in the session the host handed over
// before with SetReportSession (the master form hands its own connection, user and company
// before every call). Without a session it says so and shows nothing.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The session of the next windows: `connection` is a quorix::SDCOMConnection, open and logged
// in, that outlives them (null forgets the session); `userCode` null-terminated UTF-16.
// Returns 0.
int SetReportSession(void* connection, const char16_t* userCode, int company);

// The report manager's window (modal). Needs a Qt application.
void MostrarPantalla(void);

// Runs saved report `number` of maintenance window `window` (UTF-8) on its current rows in
// `company` into the PDF file `pdfPath` (UTF-8), without a window; a Qt application is made for
// the run when there is none. Returns the number of pages written, or -1 with the reason
// (UTF-8, cut to `errorSize` bytes with its terminator) in `error`.
int QOpManRepoWritePdf(void* connection, const char* window, int company, const char* userCode,
                       int number, const char* pdfPath, char* error, size_t errorSize);

#ifdef __cplusplus
}
#endif
