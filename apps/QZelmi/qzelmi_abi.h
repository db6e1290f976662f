#pragma once
// The C interface of the plug-in libQZelmi.so, for hosts that load it with dlopen. Texts of the
// plain exports are BSTRs: UTF-16 strings preceded by their length in bytes (a 32-bit value in
// front of the pointer), made and freed with QOpSysAllocString / QOpSysFreeString. The W exports
// take zero-terminated UTF-16 strings. Window handles are native window ids (0 when none).

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef char16_t* BSTR;

// Runs the whole session (connection, login, hand-offs, user check, the modal panel) and returns
// the panel's window handle when the user has closed it, or 0 when the panel was never made.
uintptr_t QOpLoadDll(BSTR arg1, BSTR tipoConex, BSTR sesionHost, BSTR servidor, BSTR usuario,
                     BSTR password, BSTR emprTipo, BSTR criterio, BSTR version);
uintptr_t QOpLoadDllW(const char16_t* arg1, const char16_t* tipoConex, const char16_t* sesionHost,
                      const char16_t* servidor, const char16_t* usuario, const char16_t* password,
                      const char16_t* emprTipo, const char16_t* criterio, const char16_t* version);
// Closes and frees the panel, then the data modules. Does nothing when nothing is loaded.
void QOpUnLoadDll(void);
// Makes a bare master form (a QDialog, object name "frmFormaMaestro") owned by the application,
// borderless and shown, with `hostWindow` as the application's main window; returns the form
// object. The form stays until the library goes; CambiarAltura reaches the last one made.
void* PFormCreate(uintptr_t hostWindow);
// Opens the maintenance window `name` (a form name such as "frmFormaMaestro", any case) with
// the nine launch parameters of QOpLoadDllW, in the same order and meaning: they are stored as a
// load stores them, and the window's session values come from them. The window is shown
// modally; the call returns its window handle when the user has closed it. A name the library
// does not know shows "No existe la ventana de mantenimiento "NAME"." and returns 0. The window
// is freed by QOpUnLoadDll (or the next load or open).
uintptr_t QOpOpenFormW(const char16_t* name, const char16_t* arg1, const char16_t* tipoConex,
                       const char16_t* sesionHost, const char16_t* servidor,
                       const char16_t* usuario, const char16_t* password, const char16_t* emprTipo,
                       const char16_t* criterio, const char16_t* version);

// Fresh BSTR copies (the caller frees them) of the bridge identity.
BSTR getServerGuidNet(void);
BSTR getServerNameNet(void);
BSTR getServerPublicT(void);
// Store into *value the address of a constant copy of the same texts (not to be freed).
void getServerGuidNetW(const char16_t** value);
void getServerNameNetW(const char16_t** value);
void getServerPublicTW(const char16_t** value);

// Window size requests. CambiarTamano and CambiarTamanoW have no effect; CambiarTamanoW reports
// a text that is not a whole number through the application's error box. CambiarAltura sets the
// maximum height of the last master form PFormCreate made to `height` - 18 (nothing without a
// form).
void CambiarTamano(int width, int height);
void CambiarAltura(int height);
void CambiarTamanoW(const char16_t* width, const char16_t* height);

// BSTR helpers for hosts: a copy of a zero-terminated UTF-16 text (NULL gives NULL), and its
// release (NULL is ignored).
BSTR QOpSysAllocString(const char16_t* text);
void QOpSysFreeString(BSTR text);

#ifdef __cplusplus
}
#endif
