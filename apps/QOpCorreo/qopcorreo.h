#pragma once
// libQOpCorreo.so: the suite's e-mail helper library. The master form calls FGenerarCorreo to
// send the rows of its main statement by mail: a window lets the person choose the recipients,
// the subject and a message; the rows go as a CSV attachment and a short table in the body, from
// the session user's mailbox.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// `connection` is the main dataset's quorix::SDCOMConnection, logged in; the texts are
// null-terminated UTF-16 (BSTRs do). The session password is not used: the mail goes with the
// user's mailbox password, which the server opens for his own session only. Returns 0 when the
// mail was sent, 1 when the person closed the window without sending, -1 when the window could
// not be opened (no connection, no application, the rows could not be read: the reason was
// shown).
int FGenerarCorreo(uintptr_t applicationHandle, void* connection, const char16_t* programName,
                   const char16_t* commandText, const char16_t* sessionPassword,
                   const char16_t* userCode);

// The values of the command text's markers for the next FGenerarCorreo: `params` is the main
// dataset's parameters as a std::vector<quorix::ParamValue>, copied; nullptr sends none.
void SetMailParams(const void* params);

#ifdef __cplusplus
}
#endif
