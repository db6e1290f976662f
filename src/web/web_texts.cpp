/*
 * Keeps one constant table of page texts per language and hands out a reference to the one that
 * fits the user's language code. The tables live as long as the program, so callers may keep the
 * reference.
 */
#include "web/web_texts.h"

namespace quorix {

namespace {

// Filled by position, in the order of WebTexts' fields. Nearly all are plain strings, so two
// swapped lines still compile and show the wrong text.
const WebTexts kSpanish = {
    "es",
    "Panel de Variables/Indicadores",
    "Empresa",
    "Cambiar",
    "Histórico",
    "En línea",
    {"Tipo", "Código", "Variables", "MM", "MS", "VA", "VA", "Com", "%", "Est", "Cm", "Md"},
    "Fórmula",
    "Variable",
    "Valor actual",
    "Meta mínima",
    "Meta satisfactoria",
    "Media",
    "Límites naturales del proceso",
    "Señales: puntos fuera de los límites",
    "Ningún punto sale de los límites naturales del proceso.",
    "El indicador no tiene histórico.",
    "Elija un indicador de la tabla para ver su gráfica.",
    "El acceso ya no es válido. Abra la página de nuevo desde el panel con «Ver Indicadores».",
    "No tiene acceso a esa empresa.",
    "La página no existe.",
    "La página no pudo mostrarse; el registro del servidor dice por qué. Inténtelo de nuevo.",
};

// Must match the Spanish table entry for entry, column heads included: index 5 is "VA" there and
// "PV" here.
const WebTexts kEnglish = {
    "en",
    "Variables/Indicators Panel",
    "Company",
    "Change",
    "History",
    "Online",
    {"Type", "Code", "Variables", "MG", "SG", "PV", "CV", "Cmp", "%", "St", "Ch", "Mod"},
    "Formula",
    "Variable",
    "Current value",
    "Minimum goal",
    "Satisfactory goal",
    "Mean",
    "Natural process limits",
    "Signals: points outside the limits",
    "No point lies outside the natural process limits.",
    "The indicator has no history.",
    "Choose an indicator of the table to see its chart.",
    "This access is no longer valid. Open the page again from the panel with “Ver Indicadores”.",
    "You have no access to that company.",
    "The page does not exist.",
    "The page could not be shown; the server's log says why. Please try again.",
};

}  // namespace

// An unknown code such as 0 or 7 falls back to Spanish, so there is no failure to handle.
const WebTexts& TextsFor(int code) { return code == 2 ? kEnglish : kSpanish; }

}  // namespace quorix
