// The statements of the filters and group operations, read and built without a server.
#include <gtest/gtest.h>

#include "components/qbe/condition_reader.h"
#include "data/client_dataset.h"
#include "data/field.h"
#include "framework/group/filter_statements.h"
#include "framework/group/gn_estructura.h"
#include "framework/group/gn_update.h"
#include "framework/group/group_statements.h"
#include "platform/error.h"

namespace quorix {
namespace {

// The third argument is the company, 1 here. When its condition is found, the result keeps "WHERE
// " and extendsWhere is true, so a caller adds conditions directly; otherwise the text ends before
// any WHERE and the caller has to supply one. The column is matched in either case, with or
// without spaces round the equals sign, and with the alias prefix when an alias is given.
TEST(FilterBaseTest, CutsBeforeTheCompanyConditionOrBeforeWhere) {
  struct Case {
    const char* base;
    const char* alias;
    const char* statement;
    bool extends;
  } cases[] = {
      {"SELECT * FROM IG_VARIA", "", "SELECT * FROM IG_VARIA", false},
      {"SELECT * FROM IG_VARIA WHERE COD_EMPR = 1 AND 1=0", "", "SELECT * FROM IG_VARIA WHERE ",
       true},
      {"SELECT * FROM IG_VARIA WHERE cod_empr=1", "", "SELECT * FROM IG_VARIA WHERE ", true},
      {"SELECT A.* FROM NM_CONTR A WHERE A.COD_EMPR = 1 AND 1=0", "A",
       "SELECT A.* FROM NM_CONTR A WHERE ", true},
      // Another company, a longer code or another first condition: cut before WHERE.
      {"SELECT * FROM IG_VARIA WHERE COD_EMPR = 12", "", "SELECT * FROM IG_VARIA ", false},
      {"SELECT * FROM IG_VARIA WHERE 1=0", "", "SELECT * FROM IG_VARIA ", false},
  };
  for (const Case& c : cases) {
    const FilterBase b = FilterBaseStatement(c.base, c.alias, 1);
    EXPECT_EQ(b.statement, c.statement) << c.base;
    EXPECT_EQ(b.extendsWhere, c.extends) << c.base;
  }
}

// The field type decides how a saved value is written as SQL: strings are quoted, numbers are left
// bare and dates become quoted year-month-day text with a time.
const std::vector<FilterField> kFields = {{"COD_VARI", FieldType::String},
                                          {"NOM_VARI", FieldType::String},
                                          {"MET_SATI", FieldType::Float},
                                          {"FEC_INIC", FieldType::DateTime}};

// Ten conditions go in and eight come out. The two dates that still hold letters of the mask,
// "yyyy/mm/dd" and "2026/yy/dd", count as not filled in: they are dropped without being refused. A
// plain value becomes an equality, a percent sign turns it into a like, a leading operator or
// BETWEEN is kept, and EXPR passes its inner text through in its own parentheses.
TEST(SavedFilterTest, EveryConditionRuleOfTheEntries) {
  SavedQuery q;
  q.conditions = {{"MET_SATI", "> 50"},
                  {"FEC_INIC", "2026/03/14"},
                  {"FEC_INIC", "BETWEEN '2026/03/01' AND '2026/03/31'"},
                  {"FEC_INIC", "yyyy/mm/dd"},
                  {"FEC_INIC", "2026/yy/dd"},
                  {"NOM_VARI", "Ven%"},
                  {"COD_VARI", "O'Brien"},
                  {"MET_SATI", "100"},
                  {"MET_SATI", "BETWEEN 1 AND 9"},
                  {"NOM_VARI", "EXPR(NOM_VARI IS NOT NULL)"}};
  q.order = {"COD_VARI - DESC", "NOM_VARI - ASC"};
  const SavedFilter f = ReadSavedFilter(q, kFields, "", "yyyy/mm/dd");
  EXPECT_TRUE(f.refused.empty());
  EXPECT_EQ(f.conditions,
            (std::vector<std::string>{
                "(MET_SATI > 50)", "(FEC_INIC = '2026-03-14 00:00:00')",
                "(FEC_INIC BETWEEN '2026-03-01 00:00:00' AND '2026-03-31 00:00:00')",
                "(NOM_VARI like 'Ven%')", "(COD_VARI = 'O''Brien')", "(MET_SATI = 100)",
                "(MET_SATI BETWEEN 1 AND 9)", "((NOM_VARI IS NOT NULL))"}));
  EXPECT_EQ(f.order, "ORDER BY COD_VARI DESC,NOM_VARI ASC");
  // The base already ends in WHERE, so the company condition follows it directly and the saved
  // ones are joined with AND. The double space comes from the base ending in a space. The cut at
  // 59 characters stops just before the 50.
  EXPECT_EQ(SavedFilterStatement({"SELECT * FROM IG_VARIA WHERE ", true}, f, "", 2).substr(0, 59),
            "SELECT * FROM IG_VARIA WHERE  COD_EMPR = 2 AND (MET_SATI > ");
}

// One bad entry must not cost the user the whole filter: four conditions and the order entry are
// refused, while COD_VARI survives.
TEST(SavedFilterTest, RefusedEntriesAreNamedAndTheOthersKept) {
  SavedQuery q;
  q.conditions = {{"MET_SATI", "1; DROP TABLE IG_VARIA"},
                  {"NO_EXISTE", "5"},
                  {"MET_SATI", "> (SELECT 1)"},
                  {"NOM_VARI", "EXPR(1=1) --"},
                  {"COD_VARI", "VENTAS"}};
  q.order = {"COD_VARI; DROP - ASC"};
  const SavedFilter f = ReadSavedFilter(q, kFields, "", "yyyy/mm/dd");
  EXPECT_EQ(f.conditions, (std::vector<std::string>{"(COD_VARI = 'VENTAS')"}));
  // This has to be an ASSERT because the lines below index the list. Refusals keep reading order,
  // conditions first and then the order, so index 1 is the unknown field and index 4 the ORDER
  // entry.
  ASSERT_EQ(f.refused.size(), 5u);
  EXPECT_EQ(f.refused[1].key, "NO_EXISTE");
  EXPECT_EQ(f.refused[4].section, "ORDER");
  for (const RefusedFilterEntry& r : f.refused) EXPECT_FALSE(r.reason.empty()) << r.key;
  EXPECT_TRUE(f.order.empty());
}

// The range is half open, start included and end excluded. The company and both dates stay as
// named parameters, and the alias, when there is one, prefixes the columns of the conditions and
// of the ORDER BY. A base without WHERE gets one.
TEST(AuditDateTest, StatementWithAndWithoutAlias) {
  EXPECT_EQ(AuditDateStatement({"SELECT * FROM IG_VARIA ", false}, ""),
            "SELECT * FROM IG_VARIA  WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= "
            ":PDT_ACT_HORA_INIC AND ACT_HORA < :PDT_ACT_HORA_FINA ORDER BY ACT_HORA");
  EXPECT_EQ(AuditDateStatement({"SELECT A.* FROM NM_CONTR A WHERE ", true}, "A"),
            "SELECT A.* FROM NM_CONTR A WHERE  A.COD_EMPR = :P_COD_EMPR AND A.ACT_HORA >= "
            ":PDT_ACT_HORA_INIC AND A.ACT_HORA < :PDT_ACT_HORA_FINA ORDER BY A.ACT_HORA");
}

// The alias disappears from the table and the columns, and the ORDER BY is dropped, but the
// literal 'a.b' keeps its "a." because quoted text is not rewritten.
TEST(GroupStatementTest, DeleteStatementOfOneTable) {
  TStringList sql;
  GenerarSqlBorrado(
      "SELECT A.* FROM NM_CONTR A WHERE A.COD_EMPR = 1 AND A.COD_CARG = 'a.b' ORDER BY A.COD_EMPL",
      sql);
  EXPECT_EQ(sql.Lines(), (std::vector<std::string>{
                             " DELETE ", "NM_CONTR WHERE COD_EMPR = 1 AND COD_CARG = 'a.b'"}));
  for (const char* joined : {"SELECT * FROM NM_CONTR, BI_EMPLE WHERE COD_EMPR = 1",
                             "SELECT * FROM NM_CONTR C JOIN BI_EMPLE E ON C.COD_EMPL = E.COD_EMPL",
                             "select * from nm_contr c left join bi_emple e using (cod_empl)"}) {
    TStringList out;
    // EXPECT_THROW checks only the type, so the inner catch compares the message and rethrows;
    // without the rethrow the expectation would see no exception and fail.
    EXPECT_THROW(
        try { GenerarSqlBorrado(joined, out); } catch (const Error& e) {
          EXPECT_STREQ(e.what(), kSingleTableMessage);
          throw;
        },
        Error)
        << joined;
    EXPECT_FALSE(ReadsSingleTable(joined)) << joined;
  }
  // A comma and the word JOIN inside a quoted value do not count as a second table.
  EXPECT_TRUE(ReadsSingleTable("SELECT * FROM NM_CONTR WHERE NOM = 'x, y JOIN'"));
}

// The main query is deliberately untidy, with lower case, line breaks and an alias. Its condition
// comes out on one line in upper case without the alias, yet the literal 'a' keeps its case
// because changing it would select other rows.
TEST(GroupStatementTest, UpdateStatementBindsTheTypedValues) {
  const std::string main =
      "select a.*\r\n from NM_CONTR a\r\n where a.COD_EMPR = 1 and a.IND_ACTI = 'a'\r\n"
      " order by a.COD_EMPL";
  const UpdateTarget t = ReadUpdateTarget(main);
  EXPECT_EQ(t.table, "NM_CONTR");
  EXPECT_EQ(t.alias, "A");
  EXPECT_EQ(t.condition, "WHERE COD_EMPR = 1 AND IND_ACTI = 'a'");
  NamedValues values;
  // REP_PLAN has no type letter, so it gets neither a SET item nor a parameter. The other two are
  // numbered in order as PGU_1 and PGU_2.
  const std::vector<GroupChange> changes = {{"COD_CARG", "N", "5", Variant(5LL)},
                                            {"IND_ACTI", "S", "O'K", Variant("O'K")},
                                            {"REP_PLAN", "", "S", Variant("S")}};
  EXPECT_EQ(GroupUpdateStatement(changes, main, values),
            "Update NM_CONTR set  COD_CARG = :PGU_1,  IND_ACTI = :PGU_2, ACT_USUA = "
            ":PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1 "
            "AND IND_ACTI = 'a'");
  // Only the changed fields are returned as values; the three ACT_ parameters in the statement are
  // not among them. O'K keeps its single quote since it is bound, not written into the SQL.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].second, Variant("O'K"));
  // With no usable change the statement is empty, so the audit columns are not updated on their
  // own.
  EXPECT_TRUE(GroupUpdateStatement({changes[2]}, main, values).empty());
}

// Cells are addressed by column, then row. Row 0 holds the headings, so three fields give four
// rows and SAL_BASI is row 2. Column 3 takes the new value.
TEST(GnUpdateTest, GridSearchAndSi) {
  GnUpdateController c({{"COD_CARG", "Cargo", "S", ""},
                        {"SAL_BASI", "Salario Básico", "N", ""},
                        {"FEC_INGR", "Ingreso", "D", ""}});
  EXPECT_EQ(c.RowCount(), 4);
  EXPECT_EQ(c.Cell(3, 0), "VALOR");
  EXPECT_EQ(c.Cell(1, 2), "SAL_BASI");
  EXPECT_FALSE(GnUpdateController::CanSelect(1));
  EXPECT_FALSE(GnUpdateController::CanSelect(2));
  EXPECT_EQ(c.Search("sal"), 2);
  EXPECT_EQ(c.Search("zz"), -1);
  EXPECT_THROW(
      try { c.SpeedButton1Click(); } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kNoChangesMessage);
        throw;
      },
      Error);
  // Row 2 is numeric, so the text is rejected when the button is clicked, and the message names
  // the field by its description rather than its column name.
  c.SetCell(3, 2, "12a");
  EXPECT_THROW(
      try { c.SpeedButton1Click(); } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "El valor del campo Salario Básico debe ser un número: 12a");
        throw;
      },
      Error);
  // Values are trimmed before use. Row 2 is filled before row 1, yet the result lists COD_CARG
  // first: changes follow field order, not typing order. FEC_INGR was left blank and is absent.
  c.SetCell(3, 2, " -1500.5 ");
  c.SetCell(3, 1, " JEFE ");
  c.SetCell(1, 1, "OTRO");  // the name column takes nothing
  c.SpeedButton1Click();
  EXPECT_EQ(c.FCAmposBloqueo(), "COD_CARG=JEFE,SAL_BASI=-1500.5");
  EXPECT_EQ(c.Changes()[1].value, Variant(-1500.5));
  // A number is an optional sign, digits and at most one point, with at least one digit. Exponents
  // and hexadecimal are refused.
  for (const char* bad : {"1.2.3", "+", "", "1e5", "0x10"}) EXPECT_FALSE(IsGroupNumber(bad)) << bad;
  for (const char* good : {"5", "-5", "+5.", ".5", "10.25"}) EXPECT_TRUE(IsGroupNumber(good));
}

// All fields of the first dataset are left out, the lower-case act_usua too, so the list is empty
// and the grid has just its heading row.
TEST(GnEstructuraTest, UpdatableFieldsOnlyWithTheirTypeLetters) {
  TClientDataSet ds;
  ds.SetFieldDefs({{"COD_EMPR", FieldType::SmallInt},
                   {"act_usua", FieldType::String, 8},
                   {"ACT_HORA", FieldType::DateTime},
                   {"ACT_ESTA", FieldType::String, 1},
                   {"ADJ_GUID", FieldType::String, 38},
                   {"CAS_CONT", FieldType::Integer}});
  ds.CreateFields();
  std::vector<TArregloCampos> list;
  PLsGn_GenerarEstructura(ds, list, true);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(GnUpdateController(list).RowCount(), 1);

  TClientDataSet more;
  more.SetFieldDefs({{"COD_CARG", FieldType::String, 10},
                     {"NRO_CONT", FieldType::SmallInt},
                     {"COD_CCOS", FieldType::Integer},
                     {"SAL_BASI", FieldType::Float},
                     {"FEC_INGR", FieldType::DateTime},
                     {"REP_PLAN", FieldType::Boolean},
                     {"COD_EMPR", FieldType::SmallInt}});
  more.CreateFields();
  more.FieldByName("SAL_BASI").SetDisplayLabel("Salario");
  // The calculated field must not appear in the list below.
  more.AddField(std::make_unique<TField>("DOBLE", FieldType::Float, 0, FieldKind::Calculated));
  PLsGn_GenerarEstructura(more, list, false);
  std::string letters;
  for (const TArregloCampos& f : list) letters += f.lStNombCampo + ":" + f.lStTipoCampo + " ";
  // Integer and float types share the letter N. The Boolean field is listed with an empty letter,
  // the same mark that makes GroupUpdateStatement skip a change. COD_EMPR is left out here as
  // well.
  EXPECT_EQ(letters, "COD_CARG:S NRO_CONT:N COD_CCOS:N SAL_BASI:N FEC_INGR:D REP_PLAN: ");
  EXPECT_EQ(list[3].lStDescCampo, "Salario");
  PLsGn_LiberarEstructura(list);
  EXPECT_TRUE(list.empty());
}

// The second statement reorders the parameters, writes one in lower case, drops P_IDO and adds
// P_NUEVO. Values therefore return by name regardless of case, not by position; a dropped
// parameter is not recreated and a new one stays null.
TEST(FilterParamsTest, SavedByNameAndTypeAndGivenBackWhereTheyStillExist) {
  TParams before;
  before.RebuildFrom("SELECT * FROM T WHERE A = :P_TEXTO AND B = :P_FECHA AND C = :P_IDO");
  before.ParamByName("P_TEXTO").SetAsString("x");
  before.ParamByName("P_FECHA").SetAsDateTime(EncodeDate(2026, 3, 10));
  before.ParamByName("P_IDO").SetAsSmallInt(3);
  const std::vector<ParamValue> saved = SaveParams(before);
  TParams after;
  after.RebuildFrom("SELECT * FROM T WHERE B = :P_FECHA AND A = :p_texto AND D = :P_NUEVO");
  RestoreParams(after, saved);
  EXPECT_EQ(after.ParamByName("P_TEXTO").Value(), Variant("x"));
  EXPECT_EQ(after.ParamByName("P_FECHA").DataType(), FieldType::DateTime);
  EXPECT_EQ(after.ParamByName("P_FECHA").AsDateTime(), EncodeDate(2026, 3, 10));
  EXPECT_TRUE(after.ParamByName("P_NUEVO").IsNull());
  EXPECT_EQ(after.FindParam("P_IDO"), nullptr);
}

}  // namespace
}  // namespace quorix
