// The demo data set. Everything is derived from a fixed seed and a fixed anchor date, so two
// runs give the same database. The goals and the last two history values of every variable and
// indicator are placed around the value an online run computes as of the anchor date, so that
// both panel modes (history and online) show every comparison code and every status code.
#include "server/demo_data.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/error.h"
#include "server/dataset_service.h"
#include "server/secrets.h"
#include "server/statement_policy.h"
#include "server/user_admin.h"

namespace quorix {

namespace {

// The date the demo is meant to be seen at (run the server with --as-of 2024-12-15).
constexpr int kAnchorYear = 2024, kAnchorMonth = 12, kAnchorDay = 15;

// Xorshift generator with 32 bits of state, used so that the data depends on nothing but the seed
// and the sequence of draws. Each draw changes the state, so adding, removing or moving one call
// in the seeding code changes every random value that comes after it.
class Rng {
 public:
  // The seed must not be 0: shifting and xoring zero gives zero again, so the generator would
  // return 0 forever.
  explicit Rng(uint32_t seed) : s_(seed) {}
  // The three shifts act one after another on the same state, each using the result of the one
  // before. From a nonzero state the result is never 0, so values run from 1 to 4294967295.
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Reduces a draw to 0..n-1, so n must be at least 1; n = 0 would divide by zero. Callers add
  // their own base: 1 + Below(12) is a month, 1 + Below(28) a day that exists in every month.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  // Divides by 2 to the 32nd, one more than the largest draw, so the result stays below 1.
  double Unit() { return Next() / 4294967296.0; }

 private:
  uint32_t s_;
};

// A date range with both ends included, as the BETWEEN conditions of the demo statements take it.
struct Period {
  TDateTime start, end;
};

// The previous complete quarter, half-year and year of the anchor date, as the online run
// computes them.
Period PeriodOf(char frequency) {
  // The dates are literals and do not follow the anchor constants, so moving the anchor means
  // changing them here and in HistoryOf too. The anchor lies in the fourth quarter of 2024, hence
  // the third quarter for 'T', the first half of 2024 for 'E' and the whole of 2023 for the rest.
  switch (frequency) {
    case 'T': return {EncodeDate(2024, 7, 1), EncodeDate(2024, 9, 30)};
    case 'E': return {EncodeDate(2024, 1, 1), EncodeDate(2024, 6, 30)};
    default: return {EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31)};
  }
}

// History periods of two years and more, ending with the period the online run computes.
std::vector<Period> HistoryOf(char frequency) {
  // Returns the periods oldest first, and the last one must equal PeriodOf for the same frequency,
  // because History puts the value nearest to the online one in the last slot. Any letter other
  // than 'A' and 'E' is treated as quarterly here but as yearly in PeriodOf, so only 'A', 'E' and
  // 'T' fit both.
  std::vector<Period> p;
  if (frequency == 'A') {
    for (int y = 2021; y <= 2023; ++y) p.push_back({EncodeDate(y, 1, 1), EncodeDate(y, 12, 31)});
  } else if (frequency == 'E') {
    p = {{EncodeDate(2022, 7, 1), EncodeDate(2022, 12, 31)},
         {EncodeDate(2023, 1, 1), EncodeDate(2023, 6, 30)},
         {EncodeDate(2023, 7, 1), EncodeDate(2023, 12, 31)},
         {EncodeDate(2024, 1, 1), EncodeDate(2024, 6, 30)}};
  } else {
    // Eight quarters starting with the fourth of 2022: one in 2022, four in 2023 and three in
    // 2024, so the loop stops at the third quarter of 2024.
    int y = 2022, q = 4;
    for (int i = 0; i < 8; ++i) {
      // First month of the quarter: q = 4 gives (4 - 1) * 3 + 1 = 10, and m + 2 = 12 is its last
      // month. DaysInMonth supplies the closing day, since quarters end on the 30th or the 31st.
      const int m = (q - 1) * 3 + 1;
      p.push_back({EncodeDate(y, m, 1), EncodeDate(y, m + 2, DaysInMonth(y, m + 2))});
      // The comma joins both assignments under the if, so the year advances only when the quarter
      // wraps from 4 to 1.
      if (++q > 4) q = 1, ++y;
    }
  }
  return p;
}

using Values = std::function<double(const char*)>;

// How a row is placed: the trend of the online value against the latest history value, the
// trend of the latest history value against the one before ('-' leaves that one null), and the
// status both current values get.
struct Scenario {
  // For the two trends 'A' places the newer value one step above the older, 'D' one step below,
  // and anything else makes them equal. History() reads the trends and Goals() the status.
  char online, history, status;
};

// One row of IG_VARIA together with what is needed to compute its value here. The pointers refer
// to string literals, so copies of the struct share them without ownership.
struct DemoVariable {
  const char* code;
  const char* name;
  char method;       // 'F' formula, 'S' base SQL, 'P' procedure
  // For 'F' this text is only stored; the seeder computes with the lambda in formula. The two must
  // express the same calculation, or the history and goals will be placed around a different value
  // from the one the stored formula yields.
  const char* text;  // the formula, the statement or the procedure name
  char frequency;
  char nature;  // 'P', 'N', 'X' (neither) or 0 (null)
  const char* module;
  // False stores the variable with VAR_MENU 'N', gives no user a permission on it and keeps it out
  // of the snapshot the indicators read. Its definition and history are written all the same.
  bool listed;
  Scenario scenario;
  // Called for method 'F' only, so it must be set there; the 'S' and 'P' rows leave it null.
  std::function<double(const Values&)> formula;
};

// A zero divisor yields 0 instead of infinity or NaN, so a company without active staff still gets
// finite values to build goals and history from.
double Ratio(double a, double b) { return b == 0 ? 0 : a / b; }

const char* kActive = "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'";

// Order is free for references: TASA_INGRESO names EMP_ACTIVOS, which stands further down, because
// operands are looked up by code when needed. Formulas may build on formulas, as COSTO_TOTAL does
// on CARGA_PREST, but must not form a cycle, since Compute recurses without a limit. The order
// does fix which random draws each history gets.
std::vector<DemoVariable> Variables() {
  return {
      {"INGRESOS",
       "Ingresos de personal en el periodo",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND FEC_INGR BETWEEN :FECINIC AND :FECFINA",
       'T',
       'P',
       "RH",
       true,
       {'A', 'D', 'V'},
       nullptr},
      {"EMP_MUJERES",
       "Empleadas activas",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR C, BI_EMPLE E WHERE C.COD_EMPR = :CODEMPR AND E.COD_EMPR = C.COD_EMPR "
       "AND E.COD_EMPL = C.COD_EMPL AND C.IND_ACTI = 'A' AND E.SEX_EMPL = 'F'",
       'A',
       'P',
       "RH",
       true,
       {'I', 'A', 'A'},
       nullptr},
      {"CAPACITACION_H",
       "Horas de capacitación",
       'P',
       "PR_CAPACITACION",
       'E',
       'P',
       "CA",
       true,
       {'D', 'I', 'R'},
       nullptr},
      {"TASA_INGRESO",
       "Tasa de ingreso (%)",
       'F',
       "INGRESOS / EMP_ACTIVOS * 100",
       'T',
       'P',
       "RH",
       true,
       {'A', 'A', 'Z'},
       [](const Values& v) { return Ratio(v("INGRESOS"), v("EMP_ACTIVOS")) * 100; }},
      {"PCT_MUJERES",
       "Participación femenina (%)",
       'F',
       "EMP_MUJERES / EMP_ACTIVOS * 100",
       'A',
       'P',
       "RH",
       true,
       {'D', 'D', 'V'},
       [](const Values& v) { return Ratio(v("EMP_MUJERES"), v("EMP_ACTIVOS")) * 100; }},
      {"ANTIGUOS",
       "Activos con antigüedad en el periodo",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A' AND FEC_INGR < :FECINIC",
       'E',
       'P',
       "RH",
       true,
       {'I', 'D', 'A'},
       nullptr},
      {"RETIROS",
       "Retiros de personal en el periodo",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND FEC_RETI BETWEEN :FECINIC AND :FECFINA",
       'T',
       'N',
       "RH",
       true,
       {'D', 'A', 'R'},
       nullptr},
      {"HORAS_EXTRA",
       "Horas extra liquidadas",
       'P',
       "PR_HORAS_EXTRA",
       'E',
       'N',
       "NM",
       true,
       {'I', 'D', 'A'},
       nullptr},
      {"ROTACION",
       "Rotación de personal (%)",
       'F',
       "RETIROS / EMP_ACTIVOS * 100",
       'T',
       'N',
       "RH",
       true,
       {'A', 'I', 'V'},
       [](const Values& v) { return Ratio(v("RETIROS"), v("EMP_ACTIVOS")) * 100; }},
      {"AUSENTISMO_DIAS",
       "Días de ausentismo",
       'P',
       "PR_AUSENTISMO",
       'A',
       'N',
       "SO",
       true,
       {'A', 'A', 'Z'},
       nullptr},
      {"INCAPACIDADES",
       "Contratos suspendidos",
       'P',
       "PR_INCAPACIDAD",
       'T',
       'N',
       "SO",
       true,
       {'D', 'D', 'R'},
       nullptr},
      {"CONTRATO_FIJO",
       "Contratos a término fijo",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A' AND TIP_CONT = 'F'",
       'A',
       'N',
       "NM",
       true,
       {'I', 'I', 'V'},
       nullptr},
      {"AUSENT_TASA",
       "Tasa de ausentismo (%)",
       'F',
       "AUSENTISMO_DIAS / (EMP_ACTIVOS * 30) * 100",
       'A',
       'N',
       "SO",
       true,
       {'D', '-', 'A'},
       [](const Values& v) { return Ratio(v("AUSENTISMO_DIAS"), v("EMP_ACTIVOS") * 30) * 100; }},
      {"EMP_ACTIVOS",
       "Empleados activos",
       'S',
       kActive,
       'A',
       0,
       "NM",
       true,
       {'I', 'A', 'Z'},
       nullptr},
      {"NOMINA_BASICA",
       "Nómina básica mensual",
       'S',
       "SELECT SUM(SAL_BASI) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
       'E',
       0,
       "NM",
       true,
       {'A', 'D', 'V'},
       nullptr},
      {"SALARIO_PROM",
       "Salario básico promedio",
       'S',
       "SELECT AVG(SAL_BASI) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
       'T',
       'X',
       "NM",
       true,
       {'D', 'I', 'A'},
       nullptr},
      {"COSTO_EMPLEADO",
       "Costo básico por empleado",
       'F',
       "NOMINA_BASICA / EMP_ACTIVOS",
       'E',
       0,
       "NM",
       true,
       {'A', 'A', 'R'},
       [](const Values& v) { return Ratio(v("NOMINA_BASICA"), v("EMP_ACTIVOS")); }},
      {"EMP_HOMBRES",
       "Empleados hombres activos",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR C, BI_EMPLE E WHERE C.COD_EMPR = :CODEMPR AND E.COD_EMPR = C.COD_EMPR "
       "AND E.COD_EMPL = C.COD_EMPL AND C.IND_ACTI = 'A' AND E.SEX_EMPL = 'M'",
       'A',
       'P',
       "RH",
       true,
       {'A', 'D', 'A'},
       nullptr},
      {"EMP_INTEGRAL",
       "Empleados con salario integral",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A' AND TIP_SALA = 'I'",
       'E',
       'N',
       "NM",
       true,
       {'D', 'A', 'V'},
       nullptr},
      {"PENSIONADOS",
       "Pensionados",
       'S',
       "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'P'",
       'A',
       0,
       "NM",
       true,
       {'I', 'I', 'Z'},
       nullptr},
      {"SAL_MAXIMO",
       "Salario básico máximo",
       'S',
       "SELECT MAX(SAL_BASI) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
       'T',
       'P',
       "NM",
       true,
       {'A', 'A', 'V'},
       nullptr},
      {"SAL_MINIMO",
       "Salario básico mínimo",
       'S',
       "SELECT MIN(SAL_BASI) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
       'T',
       'P',
       "NM",
       true,
       {'D', 'D', 'A'},
       nullptr},
      {"CARGOS_DIST",
       "Cargos ocupados",
       'S',
       "SELECT COUNT(DISTINCT COD_CARG) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
       'A',
       0,
       "RH",
       true,
       {'I', 'D', 'Z'},
       nullptr},
      {"CENTROS_COSTO",
       "Centros de costo con personal",
       'S',
       "SELECT COUNT(DISTINCT COD_CCOS) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
       'A',
       0,
       "NM",
       true,
       {'I', 'A', 'Z'},
       nullptr},
      {"COSTO_TOTAL",
       "Costo total de nómina",
       'F',
       "NOMINA_BASICA + CARGA_PREST",
       'E',
       'N',
       "NM",
       true,
       {'A', 'D', 'R'},
       [](const Values& v) { return v("NOMINA_BASICA") + v("CARGA_PREST"); }},
      {"HE_POR_EMP",
       "Horas extra por empleado",
       'F',
       "HORAS_EXTRA / EMP_ACTIVOS",
       'E',
       'N',
       "NM",
       true,
       {'D', 'A', 'A'},
       [](const Values& v) { return Ratio(v("HORAS_EXTRA"), v("EMP_ACTIVOS")); }},
      {"BRECHA_SAL",
       "Brecha salarial (máx/mín)",
       'F',
       "SAL_MAXIMO / SAL_MINIMO",
       'T',
       'N',
       "NM",
       true,
       {'A', 'I', 'V'},
       [](const Values& v) { return Ratio(v("SAL_MAXIMO"), v("SAL_MINIMO")); }},
      {"CAPAC_POR_EMP",
       "Capacitación por empleado (h)",
       'F',
       "CAPACITACION_H / EMP_ACTIVOS",
       'E',
       'P',
       "CA",
       true,
       {'D', 'A', 'R'},
       [](const Values& v) { return Ratio(v("CAPACITACION_H"), v("EMP_ACTIVOS")); }},
      {"PCT_FIJO",
       "Contratos a término fijo (%)",
       'F',
       "CONTRATO_FIJO / EMP_ACTIVOS * 100",
       'A',
       'N',
       "NM",
       true,
       {'A', 'D', 'A'},
       [](const Values& v) { return Ratio(v("CONTRATO_FIJO"), v("EMP_ACTIVOS")) * 100; }},
      {"PCT_INTEGRAL",
       "Salario integral (%)",
       'F',
       "EMP_INTEGRAL / EMP_ACTIVOS * 100",
       'E',
       'P',
       "NM",
       true,
       {'D', 'D', 'V'},
       [](const Values& v) { return Ratio(v("EMP_INTEGRAL"), v("EMP_ACTIVOS")) * 100; }},
      {"CARGA_PREST",
       "Carga prestacional estimada",
       'F',
       "NOMINA_BASICA * 0.52",
       'E',
       0,
       "NM",
       false,
       {'A', 'A', 'Z'},
       [](const Values& v) { return v("NOMINA_BASICA") * 0.52; }},
      {"ACCIDENTES",
       "Accidentes de trabajo",
       'P',
       "PR_ACCIDENTES",
       'A',
       'N',
       "SO",
       false,
       {'A', 'A', 'Z'},
       nullptr},
  };
}

// Unlike a variable, an indicator has no frequency or method of its own: it is always a formula
// over variables, and Definitions gives it a quarterly history.
struct DemoIndicator {
  const char* code;
  const char* name;
  // Stored in FOR_VARI, while the lambda in value does the arithmetic for the seed; a change to
  // one needs the same change to the other.
  const char* formula;
  char nature;
  int priority;
  Scenario scenario;
  std::function<double(const Values&)> value;
};

// The codes used in the lambdas must exist in Variables(), otherwise Find throws and the load
// stops. Operands may have different frequencies: IND_ROTACION divides the quarterly RETIROS by
// the yearly EMP_ACTIVOS, each taken for its own period.
std::vector<DemoIndicator> Indicators() {
  return {
      {"IND_ROTACION",
       "Índice de rotación (%)",
       "RETIROS / EMP_ACTIVOS * 100",
       'N',
       1,
       {'A', 'D', 'R'},
       [](const Values& v) { return Ratio(v("RETIROS"), v("EMP_ACTIVOS")) * 100; }},
      {"IND_CRECIM",
       "Crecimiento neto de planta",
       "INGRESOS - RETIROS",
       'P',
       2,
       {'I', 'A', 'V'},
       [](const Values& v) { return v("INGRESOS") - v("RETIROS"); }},
      {"IND_DIVERS",
       "Índice de diversidad (%)",
       "EMP_MUJERES / EMP_ACTIVOS * 100",
       'P',
       3,
       {'A', 'I', 'A'},
       [](const Values& v) { return Ratio(v("EMP_MUJERES"), v("EMP_ACTIVOS")) * 100; }},
      {"IND_HE",
       "Horas extra por empleado",
       "HORAS_EXTRA / EMP_ACTIVOS",
       'N',
       4,
       {'D', 'A', 'V'},
       [](const Values& v) { return Ratio(v("HORAS_EXTRA"), v("EMP_ACTIVOS")); }},
      {"IND_CAPACIT",
       "Cobertura de capacitación",
       "CAPACITACION_H / EMP_ACTIVOS",
       'P',
       5,
       {'D', 'D', 'R'},
       [](const Values& v) { return Ratio(v("CAPACITACION_H"), v("EMP_ACTIVOS")); }},
      {"IND_ESTABIL",
       "Estabilidad laboral (%)",
       "ANTIGUOS / EMP_ACTIVOS * 100",
       'P',
       6,
       {'A', 'A', 'Z'},
       [](const Values& v) { return Ratio(v("ANTIGUOS"), v("EMP_ACTIVOS")) * 100; }},
      {"IND_FIJOS",
       "Temporalidad (%)",
       "CONTRATO_FIJO / EMP_ACTIVOS * 100",
       'N',
       7,
       {'A', 'I', 'A'},
       [](const Values& v) { return Ratio(v("CONTRATO_FIJO"), v("EMP_ACTIVOS")) * 100; }},
      {"IND_BRECHA",
       "Brecha salarial",
       "SAL_MAXIMO / SAL_MINIMO",
       'N',
       8,
       {'D', 'D', 'V'},
       [](const Values& v) { return Ratio(v("SAL_MAXIMO"), v("SAL_MINIMO")); }},
      {"IND_SEGURIDAD",
       "Accidentalidad por mil empleados",
       "ACCIDENTES / EMP_ACTIVOS * 1000",
       'N',
       9,
       {'D', 'A', 'R'},
       [](const Values& v) { return Ratio(v("ACCIDENTES"), v("EMP_ACTIVOS")) * 1000; }},
      {"IND_PLANTA",
       "Planta por sexo",
       "EMP_MUJERES + EMP_HOMBRES",
       0,
       10,
       {'I', 'D', 'Z'},
       [](const Values& v) { return v("EMP_MUJERES") + v("EMP_HOMBRES"); }},
      {"IND_NOMINA",
       "Nómina básica (millones)",
       "NOMINA_BASICA / 1000000",
       'X',
       11,
       {'A', 'A', 'A'},
       [](const Values& v) { return v("NOMINA_BASICA") / 1000000; }},
      {"IND_PENSION",
       "Pensionados y suspendidos",
       "PENSIONADOS + INCAPACIDADES",
       'N',
       12,
       {'I', 'I', 'V'},
       [](const Values& v) { return v("PENSIONADOS") + v("INCAPACIDADES"); }},
  };
}

// A named statement that variables of method 'P' refer to through their text.
struct Procedure {
  const char* name;
  const char* sql;
  const char* description;
};

// The table is used twice: Run stores it in QZ_PROCE, and Compute takes the SQL straight from
// here. The names must match the text of the 'P' variables exactly. With the 160 contracts of
// company 1, PR_ACCIDENTES gives 160 / 40 + 1 = 5.
const Procedure kProcedures[] = {
    {"PR_HORAS_EXTRA",
     "SELECT COUNT(*) * 4.5 FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A' AND TIP_SALA = 'B'",
     "Horas extra estimadas del personal de salario básico"},
    {"PR_AUSENTISMO",
     "SELECT COUNT(*) * 0.8 FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A'",
     "Días de ausentismo estimados"},
    {"PR_CAPACITACION",
     "SELECT COUNT(*) * 2 FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'A' AND FEC_INGR <= :FECHA",
     "Horas de capacitación del personal vinculado a la fecha"},
    {"PR_INCAPACIDAD", "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = :CODEMPR AND IND_ACTI = 'I'",
     "Contratos suspendidos o inactivos"},
    {"PR_ACCIDENTES", "SELECT COUNT(*) / 40 + 1 FROM NM_CONTR WHERE COD_EMPR = :CODEMPR",
     "Accidentes de trabajo reportados"},
};

struct Company {
  int code;
  const char* initials;
  const char* name;
  double nit;
  int employees;
};

// Codes must stay 1 to 3 in step with the loop and the rights table in Users(). Each company needs
// at least 32 employees, because the first 16 supply the planned hires and the next 16 the planned
// retirements.
const Company kCompanies[] = {
    {1, "ANDES", "Andes Servicios Integrales S.A.", 900123456, 160},
    {2, "PACIFICO", "Pacífico Logística S.A.S.", 900234567, 110},
    {3, "ALTIPLANO", "Altiplano Comercial Ltda.", 800345678, 60},
};

// The lengths of this and the next three tables (16, 16, 24 and 10) are repeated as literals in
// the Below() calls of Employees. A shorter table would be read past its end, and extra entries
// would never be drawn.
const char* kFemale[] = {"María",   "Ana",    "Luisa",   "Carolina",  "Paula",  "Diana",
                         "Laura",   "Sofía",  "Juliana", "Valentina", "Camila", "Andrea",
                         "Natalia", "Gloria", "Marta",   "Isabel"};
const char* kMale[] = {"Juan",     "Carlos", "Andrés", "Jorge",  "Luis",    "Felipe",
                       "Santiago", "Diego",  "Mateo",  "Camilo", "Ricardo", "Fernando",
                       "Hernán",   "Álvaro", "Óscar",  "Pedro"};
const char* kSurnames[] = {"Gómez",   "Rodríguez", "Martínez", "López",    "García",   "Pérez",
                           "Sánchez", "Ramírez",   "Torres",   "Díaz",     "Vargas",   "Castro",
                           "Moreno",  "Rojas",     "Jiménez",  "Muñoz",    "Ortiz",    "Herrera",
                           "Medina",  "Suárez",    "Quintero", "Cárdenas", "Restrepo", "Ospina"};
const char* kCargos[] = {"AUX01", "AUX02", "ANA01", "ANA02", "PRO01",
                         "COO01", "JEF01", "GER01", "OPE01", "OPE02"};

// Rounds to two decimals, with halves going away from zero.
double Round2(double v) { return std::round(v * 100) / 100; }
// Only the character 0 becomes null; 'X' is stored as a real value, so the data holds both a
// missing nature and one that is neither 'P' nor 'N'.
Variant NatureOf(char n) { return n ? Variant(std::string(1, n)) : Variant::Null(); }

// The goals that give `status` to every current value within two steps of v.
std::pair<Variant, Variant> Goals(char status, char nature, bool indicator, double v, double d) {
  // Status 'Z' is the case without goals: both limits are null, whatever the value.
  if (status == 'Z') return {Variant::Null(), Variant::Null()};
  // History values lie at most two steps d from v, so the inner limits sit just beyond that and
  // the outer ones one step further. The added 1 and 2 keep the limits apart after rounding even
  // when d is tiny. For v = 16 and d = 1.6: lo1 = 11.8, lo2 = 9.2, hi1 = 20.2, hi2 = 22.8.
  const double lo1 = Round2(v - 2 * d - 1), lo2 = Round2(v - 3 * d - 2),
               hi1 = Round2(v + 2 * d + 1), hi2 = Round2(v + 3 * d + 2);
  // {minimum, satisfactory}
  if (!indicator && nature == 'N') {
    // For a variable of nature 'N' the satisfactory goal is the lower of the two. 'R' puts both
    // goals below the value, 'A' puts one on each side and 'V' puts both above. INCAPACIDADES with
    // v = 16 and 'R' gets minimum 11.8 and satisfactory 9.2.
    if (status == 'R') return {Variant(lo1), Variant(lo2)};
    if (status == 'A') return {Variant(hi1), Variant(lo1)};
    return {Variant(hi2), Variant(hi1)};
  }
  // Here the satisfactory goal is the higher one, so 'R' puts both goals above the value and 'V'
  // both below. Indicators come this way even with nature 'N'. Any status other than 'Z', 'R' and
  // 'A' ends in the 'V' pair.
  if (status == 'R') return {Variant(hi1), Variant(hi2)};
  if (status == 'A') return {Variant(lo1), Variant(hi1)};
  return {Variant(lo2), Variant(lo1)};
}

// Holds the state of one load: the connection, the generator and the variable table. Run() fixes
// the order of the steps, and that order matters twice: the values are queried from rows inserted
// earlier, and all random draws come from the one generator.
class Seeder {
 public:
  // The database, settings and options are kept by reference and must outlive the object. The
  // fixed seed makes each new Seeder start the same sequence.
  Seeder(Database& db, const ServerSettings& settings, const DemoOptions& options)
      : db_(db), settings_(settings), options_(options), rng_(20241215) {}

  void Run() {
    // Checked before anything is written, so a database that already has companies is left as it
    // was.
    if (!db_.Query("SELECT COD_EMPR FROM GN_EMPRE").rows.empty())
      throw Error(
          "La base de datos ya tiene empresas: la demostración se carga en un esquema vacío");
    // Both accounts are created before the transaction opens and are therefore not part of the
    // block that tx.Commit() closes. They have to exist before Users(), whose UPDATEs on GN_USUAR
    // change only rows that are already there.
    AddUser(db_, options_.user, "Usuario de demostración", options_.password, options_.hashCost);
    AddUser(db_, EnglishUser(), "Demo user (English)", options_.password, options_.hashCost);
    Transaction tx(db_);
    Programs();
    for (const Procedure& p : kProcedures)
      db_.Execute("INSERT INTO QZ_PROCE (NOM_PROC, SQL_PROC, DES_PROC) VALUES (?, ?, ?)",
                  {Variant(p.name), Variant(p.sql), Variant(p.description)});
    // Employees must come before Definitions for the same company, because Compute counts and sums
    // the contracts just inserted, over the same connection and inside the open transaction.
    // Company 1 is marked as the default one.
    for (const Company& c : kCompanies) {
      db_.Execute(
          "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, "
          "PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?, 57, ?)",
          {Variant(now_), Variant(c.code), Variant(c.initials), Variant(c.name), Variant(c.nit),
           Variant(c.code == 1 ? "S" : "N")});
      Employees(c);
      Definitions(c.code);
    }
    Users();
    tx.Commit();
  }

 private:
  void Exec(const std::string& sql, const std::vector<Variant>& values) {
    db_.Execute(sql, values);
  }

  void Programs() {
    // One statement inserts several rows, and each row has its own placeholder for ACT_HORA; a row
    // added here needs one more now_ in the value list.
    Exec(
        "INSERT INTO GN_PROGR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_PROG, NOM_PROG, RUT_PROG, RTF_HELP) VALUES "
        "('QZADMIN', ?, 'A', 'QZelmi', 'Panel de Variables/Indicadores', 'QZelmi', 'qzelmi.html'), "
        "('QZADMIN', ?, 'A', 'QCardo', 'Gráficas de indicadores', 'http://127.0.0.1:8211/qcardo/indicadores?K=', "
        "'qcardo.html')",
        {Variant(now_), Variant(now_)});
    // The maintenance windows, each with its page of the installed help.
    Exec(
        "INSERT INTO GN_PROGR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_PROG, NOM_PROG, RUT_PROG, RTF_HELP) VALUES "
        "('QZADMIN', ?, 'A', 'frmIgVaria', 'Variables de Gestión', 'frmIgVaria', 'frmigvaria.html'), "
        "('QZADMIN', ?, 'A', 'frmIgIndic', 'Indicadores de Gestión', 'frmIgIndic', 'frmigindic.html'), "
        "('QZADMIN', ?, 'A', 'frmBiEmple', 'Empleados', 'frmBiEmple', 'frmbiemple.html'), "
        "('QZADMIN', ?, 'A', 'frmNmContr', 'Contratos', 'frmNmContr', 'frmnmcontr.html')",
        {Variant(now_), Variant(now_), Variant(now_), Variant(now_)});
    Exec(
        "INSERT INTO GN_DVARF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_PROG, COD_VARI, VAL_VARF, DES_VARF) VALUES "
        "('QZADMIN', ?, 'A', 'QZELMI', 'MOSTRAR_ONLINE', 'S', 'Permite recalcular en línea')",
        {Variant(now_)});
  }

  void Employees(const Company& c) {
    // The index i decides the planned part of the data: 0 to 15 are the dated hires, 16 to 31 the
    // dated retirements, and from 32 on everything is random. All companies share this layout, so
    // their quarterly movements in 2024 are the same.
    for (int i = 0; i < c.employees; ++i) {
      const bool female = rng_.Below(100) < 48;
      // The company code goes into the ten-millions place, which keeps identifiers distinct
      // between companies: the first employee of company 2 is 20001000. The contract row below
      // reuses the same id, and the statements join on it.
      const double id = 10000000.0 * c.code + 1000 + i;
      const int by = 1962 + rng_.Below(40);
      Exec(
          "INSERT INTO BI_EMPLE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, TIP_DOCU, "
          "COD_INTE, SEX_EMPL, NAC_IONA, FEC_NACI, EST_CIVI) VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?, 'CC', ?, ?, "
          "'COLOMBIANA', ?, ?)",
          {Variant(now_), Variant(c.code), Variant(id),
           Variant(female ? kFemale[rng_.Below(16)] : kMale[rng_.Below(16)]),
           Variant(std::string(kSurnames[rng_.Below(24)]) + " " + kSurnames[rng_.Below(24)]),
           Variant("E" + std::to_string(c.code) + "-" + std::to_string(1000 + i)),
           Variant(female ? "F" : "M"),
           Variant(EncodeDate(by, 1 + rng_.Below(12), 1 + rng_.Below(28))),
           Variant(rng_.Below(3) ? "C" : "S")});
      // The first employees are hired and retired in every quarter of 2023 and 2024, so that
      // every period of the demo has movements; the rest spread over ten years.
      TDateTime hired;
      // Two hires fall in each quarter: i / 8 picks the year, i % 8 / 2 the quarter and i % 2 its
      // first or second month. For i = 12 that is year 2024, month 1 + 2 * 3 + 0 = 7, day 10 + 2 =
      // 12. The random hires of the other branch end in 2023, so INGRESOS for the third quarter of
      // 2024 is exactly 2.
      if (i < 16) {
        hired = EncodeDate(2023 + i / 8, 1 + (i % 8 / 2) * 3 + (i % 2), 10 + i % 5);
      } else {
        // Those retired in 2023 and 2024 were hired before.
        hired =
            EncodeDate(2014 + rng_.Below(i < 32 ? 8 : 10), 1 + rng_.Below(12), 1 + rng_.Below(28));
      }
      std::string state = "A";
      Variant retired = Variant::Null();
      // Two retirements fall in the middle month of each quarter. For i = 28: year 2023 + 12 / 8 =
      // 2024, month 2 + 2 * 3 = 8, day 5 + 8 = 13. The day never passes 24, so it is valid in
      // February too. State 'I' is set only here, which makes INCAPACIDADES 16 in every company.
      if (i >= 16 && i < 32) {
        state = "I";
        retired = Variant(EncodeDate(2023 + (i - 16) / 8, 2 + ((i - 16) % 8 / 2) * 3, 5 + i % 20));
      } else if (i >= 32 && rng_.Below(100) < 6) {
        // These contracts leave the active count without a retirement date, so RETIROS does not
        // see them. 'P' is what PENSIONADOS counts. The && above skips the draw for the first 32
        // employees, and this line draws once more only for those selected.
        state = rng_.Below(2) ? "P" : "J";
      }
      // Three salary bands with shares of about 70, 22 and 8 percent. They do not overlap: the
      // first ends at 3999000, the second at 9999000, and the third starts at 10000000. That last
      // bound is the one tested below for TIP_SALA, so 'I' marks exactly the top band.
      const int level = rng_.Below(100);
      const double salary = level < 70   ? 1300000 + rng_.Below(2700) * 1000.0
                            : level < 92 ? 4000000 + rng_.Below(6000) * 1000.0
                                         : 10000000 + rng_.Below(12000) * 1000.0;
      Exec(
          "INSERT INTO NM_CONTR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, "
          "COD_CCOS, COD_CENP, COD_AREA, COD_GPRO, COD_TNOM, TIP_CONT, TIP_SALA, FOR_PAGO, COD_ARBO, IDE_ARBO, "
          "COD_NIV1, COD_NIV2, RMT_NIVE, FEC_INGR, FEC_RETI, SAL_BASI) VALUES ('QZADMIN', ?, 'A', ?, ?, 1, ?, ?, ?, "
          "?, ?, 1, 1, ?, ?, 'T', 1, 'OR', ?, ?, ?, ?, ?, ?)",
          {Variant(now_), Variant(c.code), Variant(id), Variant(state),
           Variant(kCargos[rng_.Below(10)]), Variant(100 + 100 * rng_.Below(5)),
           Variant(1 + rng_.Below(3)), Variant(1 + rng_.Below(5)),
           Variant(rng_.Below(4) == 0 ? "F" : "I"), Variant(salary >= 10000000 ? "I" : "B"),
           Variant(1 + rng_.Below(4)), Variant(10 + rng_.Below(5)), Variant(i % 7 + 1),
           Variant(hired), retired, Variant(salary)});
    }
  }

  // The value an online run computes for a variable in a period, as of the anchor date.
  double Compute(int company, const DemoVariable& def, const Period& period) {
    // A formula's operands are computed for the period of the formula, not for their own
    // frequency. TASA_INGRESO thus evaluates EMP_ACTIVOS with the quarter, which changes nothing
    // there because that statement has no date parameter.
    if (def.method == 'F') {
      return def.formula([&](const char* code) { return Compute(company, Find(code), period); });
    }
    std::string sql = def.text;
    if (def.method == 'P') {
      // Replaces the procedure name by its statement. A name missing from kProcedures would stay
      // as it is and be handed to the parser as SQL.
      for (const Procedure& p : kProcedures)
        if (sql == p.name) sql = p.sql;
    }
    // The stored text keeps its named parameters, and here it goes through the statement parser
    // and binder to obtain the SQL and the values in matching order.
    const ClientStatement st = ParseClientStatement(sql);
    // The callback supplies the four names the demo statements use and returns false for any
    // other, so a statement with a new parameter needs a branch here. FECHA is the anchor date
    // rather than the end of the period, so CAPACITACION_H is the same for every period.
    const std::vector<Variant> values = BindParams(st, [&](const std::string& name, Variant& v) {
      if (name == "CODEMPR")
        v = Variant(company);
      else if (name == "FECINIC")
        v = Variant(period.start);
      else if (name == "FECFINA")
        v = Variant(period.end);
      else if (name == "FECHA")
        v = Variant(anchor_);
      else
        return false;
      return true;
    });
    const QueryResult r = db_.Query(st.sql, values);
    // SUM, AVG, MIN and MAX return null when no row matches; that counts as 0, as does an empty
    // result, and the callers then use a step of 1.
    return r.rows.empty() || r.rows[0][0].IsNull() ? 0.0 : r.rows[0][0].AsDouble();
  }

  // The reference points into variables_, which is not changed after construction, so it stays
  // valid through the recursion in Compute. An unknown code throws, which turns a misspelt operand
  // into a failed load instead of a wrong number.
  const DemoVariable& Find(const char* code) {
    for (const DemoVariable& v : variables_)
      if (std::string(v.code) == code) return v;
    throw Error(std::string("Variable de demostración desconocida: ") + code);
  }

  // History rows around the online value v: the latest by the online trend, the one before by
  // the history trend, older ones wandering around them.
  std::vector<Variant> History(const Scenario& s, double v, size_t count) {
    // The step is a tenth of the value, or 1 when the value is 0, since a zero step would make
    // every trend look equal. Definitions repeats this expression for Goals(), and both must agree
    // or the goals may no longer enclose the history values.
    const double d = v != 0 ? std::fabs(v) * 0.1 : 1.0;
    // For INCAPACIDADES v = 16 and d = 1.6; 'D' gives latest = 17.6, and the history trend 'D'
    // gives before = 19.2. Neither is rounded, so that with an equal trend the number is exactly
    // v.
    const double latest = s.online == 'A' ? v - d : s.online == 'D' ? v + d : v;
    const double before = s.history == 'A' ? latest - d : s.history == 'D' ? latest + d : latest;
    // The caller must ask for at least two periods, because the last two slots are written without
    // a check; the shortest history, the yearly one, has three.
    std::vector<Variant> h(count);
    h[count - 1] = Variant(latest);
    // With '-' the slot is null, but before still equals latest and serves as the base for the
    // older values. AUSENT_TASA uses this.
    h[count - 2] = s.history == '-' ? Variant::Null() : Variant(before);
    // Older values range from 85 to just under 115 percent of before, so unlike the last two they
    // may fall outside the goals. Writing k + 2 < count avoids subtracting from an unsigned
    // number. Each pass takes one draw: six for a quarterly history, two for a half-yearly and one
    // for a yearly one.
    for (size_t k = 0; k + 2 < count; ++k)
      h[k] = Variant(Round2(before * (0.85 + 0.3 * rng_.Unit())));
    return h;
  }

  void Definitions(int company) {
    // Values of the listed variables of this company, each for its own period. It is filled
    // completely before the indicator loop starts reading it.
    std::map<std::string, double> snapshot;
    for (const DemoVariable& def : variables_) {
      const double v = Compute(company, def, PeriodOf(def.frequency));
      if (def.listed) snapshot[def.code] = v;
      const double d = v != 0 ? std::fabs(v) * 0.1 : 1.0;
      // The same pair of goals goes into the definition and into every history row, so the status
      // is judged by equal limits in both places.
      const auto goals = Goals(def.scenario.status, def.nature, false, v, d);
      // Exactly one of FOR_VARV, SQL_BASE and NOM_PROC receives the text, chosen by the method,
      // and the other two are null. The value list follows the placeholders, with the minimum goal
      // before the satisfactory one.
      Exec(
          "INSERT INTO IG_VARIA (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_VARI, NOM_VARI, FOR_VARV, SQL_BASE, "
          "NOM_PROC, TFR_MEDI, FRE_MEDI, VAR_MENU, MET_MINI, MET_SATI, NAT_VARI, INI_MODU, UNI_MEDI, EST_VARI) "
          "VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 'UN', 'A')",
          {Variant(now_), Variant(company), Variant(def.code), Variant(def.name),
           def.method == 'F' ? Variant(def.text) : Variant::Null(),
           def.method == 'S' ? Variant(def.text) : Variant::Null(),
           def.method == 'P' ? Variant(def.text) : Variant::Null(),
           Variant(std::string(1, def.frequency)), Variant(def.listed ? "S" : "N"), goals.first,
           goals.second, NatureOf(def.nature), Variant(def.module)});
      if (def.listed) Permit(company, def.code, "V");
      const std::vector<Period> periods = HistoryOf(def.frequency);
      // The vector has one entry per period in the same order, so h[k] belongs to periods[k].
      const std::vector<Variant> h = History(def.scenario, v, periods.size());
      for (size_t k = 0; k < periods.size(); ++k)
        Exec(
            "INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, ACT_HORA, ACT_ESTA, "
            "RMT_NIVE, MET_MINI, MET_SATI) VALUES (?, ?, ?, ?, ?, 'QZADMIN', ?, 'A', 0, ?, ?)",
            {Variant(company), Variant(def.code), Variant(periods[k].start),
             Variant(periods[k].end), h[k], Variant(now_), goals.first, goals.second});
    }
    // Runs after the variable loop because the formulas depend on the finished snapshot.
    // IND_CRECIM shows the zero case: 2 hires minus 2 retirements give v = 0, so d = 1, the goals
    // for 'V' are -5 and -3, the latest history value is 0 and the one before is -1.
    for (const DemoIndicator& def : Indicators()) {
      // Indicator formulas read the snapshot; a variable that is not listed is computed on
      // demand for its own period.
      const double v = def.value([&](const char* code) {
        const auto it = snapshot.find(code);
        if (it != snapshot.end()) return it->second;
        // ACCIDENTES, read by IND_SEGURIDAD, is the variable that takes this path. The result is
        // not added to the snapshot.
        const DemoVariable& var = Find(code);
        return Compute(company, var, PeriodOf(var.frequency));
      });
      const double d = v != 0 ? std::fabs(v) * 0.1 : 1.0;
      const auto goals = Goals(def.scenario.status, def.nature, true, v, d);
      Exec(
          "INSERT INTO IG_INDIC (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_INDI, NOM_INDI, TFR_MEDI, FRE_MEDI, "
          "IND_MENU, MET_MINI, MET_SATI, NAT_INDI, FOR_VARI, PRI_INDI) VALUES ('QZADMIN', ?, 'A', ?, ?, ?, 'T', '1', "
          "'S', ?, ?, ?, ?, ?)",
          {Variant(now_), Variant(company), Variant(def.code), Variant(def.name), goals.first,
           goals.second, NatureOf(def.nature), Variant(def.formula), Variant(def.priority)});
      Permit(company, def.code, "I");
      // Every indicator is stored with frequency 'T' above, so its history always has the eight
      // quarters, even when its operands are yearly.
      const std::vector<Period> periods = HistoryOf('T');
      const std::vector<Variant> h = History(def.scenario, v, periods.size());
      for (size_t k = 0; k < periods.size(); ++k)
        Exec(
            "INSERT INTO IG_HISTO (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_INDI, FEC_INIC, FEC_FINA, VAL_VALH, "
            "MET_MINI, MET_SATI) VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?, ?, ?, ?)",
            {Variant(now_), Variant(company), Variant(def.code), Variant(periods[k].start),
             Variant(periods[k].end), h[k], goals.first, goals.second});
    }
  }

  // The demo user's twin whose language (2, English) the translation service of the demo serves.
  std::string EnglishUser() const { return options_.user + "EN"; }

  // Variables and indicators share the column COD_VAIN, and the kind, "V" or "I", tells them
  // apart. Both demo users get the same rows, so they see the same panel.
  void Permit(int company, const char* code, const char* kind) {
    for (const std::string& user : {options_.user, EnglishUser()})
      Exec(
          "INSERT INTO IG_PINDM (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) "
          "VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?)",
          {Variant(now_), Variant(company), Variant(code), Variant(user), Variant(kind)});
  }

  void Users() {
    // One entry per company, indexed by company - 1, so that the same user meets a different user
    // type and rights string in each: company 1 has 'S' in all nine positions, the others only in
    // some.
    const char* rights[][2] = {{"C", "SSSSSSSSS"}, {"D", "SSSSSNNNN"}, {"A", "NNNSSNNNN"}};
    for (const std::string& user : {options_.user, EnglishUser()})
      for (int company = 1; company <= 3; ++company)
        Exec(
            "INSERT INTO GN_UEMPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_USUA, COD_EMPR, TIP_USUA, PER_USUA) "
            "VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?)",
            {Variant(now_), Variant(user), Variant(company), Variant(rights[company - 1][0]),
             Variant(rights[company - 1][1])});
    Exec("UPDATE GN_USUAR SET COD_LANG = 2 WHERE COD_USUA = ?", {Variant(EnglishUser())});
    // The translation service of the demo (qz-idiox, started by the demo script).
    Exec(
        "INSERT INTO GN_WEBSE (ACT_USUA, ACT_HORA, ACT_ESTA, TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('QZADMIN', ?, "
        "'A', 'EML', 1, ?)",
        {Variant(now_),
         Variant(std::string("http://") + kDemoIdioxAddress + "/SQWsIdiox.svc/soap")});
    // Without a mailbox key in the settings the password column stays null while the mailbox name
    // is still stored, so the load does not depend on that key being configured.
    Variant sealed = Variant::Null();
    if (settings_.mailboxKey)
      sealed = Variant(SealSecret(*settings_.mailboxKey, options_.user, "demo-buzon"));
    // Also sets the language of the main user to 0; the twin was set to 2 above.
    Exec(
        "UPDATE GN_USUAR SET USU_MBOX = 'demo@quorix.invalid', PAS_MBOX = ?, COD_LANG = 0 WHERE COD_USUA = ?",
        {sealed, Variant(options_.user)});
    // The demo user is author, addressee and last editor of this note, unlike the other rows,
    // which carry QZADMIN. It is dated with the anchor date, while ACT_HORA takes the fixed load
    // time.
    Exec(
        "INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, ALE_NOTA, TIP_ALER, TEM_NOTA, USU_NOTA, USU_ALTE, FEC_NOTA, "
        "DES_NOT1, MOS_NOTA, LIT_NOTA, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES ('TFrmZelmi', 1, 'N', 'G', "
        "'Revisión trimestral', ?, ?, ?, 'Revisar la rotación del tercer trimestre', 'S', "
        "'Comparar con la meta del comité.', ?, ?, 'A')",
        {Variant(options_.user), Variant(options_.user), Variant(anchor_), Variant(options_.user),
         Variant(now_)});
  }

  Database& db_;
  const ServerSettings& settings_;
  const DemoOptions& options_;
  Rng rng_;
  // Built once per Seeder and shared by Definitions, Find and Compute.
  std::vector<DemoVariable> variables_ = Variables();
  const TDateTime anchor_ = EncodeDate(kAnchorYear, kAnchorMonth, kAnchorDay);
  // The time stamp of all rows, fixed at eight in the morning on the first of the anchor month.
  // Using the clock here would make two loads differ.
  const TDateTime now_ = EncodeDateTime(kAnchorYear, kAnchorMonth, 1, 8, 0, 0, 0);
};

}  // namespace

// Host and port only; Users() adds the scheme and the path when it stores the service address, so
// neither belongs here.
const char* const kDemoIdioxAddress = "127.0.0.1:8213";

// Built from the same constants as the seeder's own anchor_, so callers and the stored data agree
// on the day.
TDateTime DemoAnchorDate() { return EncodeDate(kAnchorYear, kAnchorMonth, kAnchorDay); }

// Each call works with a fresh Seeder and so restarts the random sequence. A second call on the
// same database throws, because the companies from the first are found.
void SeedDemo(Database& db, const ServerSettings& settings, const DemoOptions& options) {
  Seeder(db, settings, options).Run();
}

}  // namespace quorix
