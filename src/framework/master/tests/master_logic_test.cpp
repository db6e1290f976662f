// The headless rules of the master maintenance form: rights by user type, the launch condition,
// the main table's alias, the connection line, error kinds, colour names and the record clipboard.

#include <gtest/gtest.h>

#include <system_error>

#include "data/client_dataset.h"
#include "framework/master/connection_line.h"
#include "framework/master/grid_color_names.h"
#include "framework/master/master_permissions.h"
#include "framework/master/master_statements.h"
#include "framework/master/record_clipboard.h"
#include "platform/error.h"

namespace quorix {
namespace {

struct RightsCase {
  const char* userType;
  // In order: modify, insert, delete, consult, print, then four for the group operations.
  const char* letters;  // the nine letters after applying the type
  bool auditor;
};

// Each RightsCase below runs as a test of its own, so one failing string does not hide the others.
class MasterRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(MasterRights, LettersFollowTheUserType) {
  const MasterPermissions p = PermissionsOf(GetParam().userType);
  // Built from the range because the letters are single characters without an end mark.
  EXPECT_EQ(std::string(p.letters.begin(), p.letters.end()), GetParam().letters);
  EXPECT_EQ(p.auditor, GetParam().auditor);
}

// Letters are read from just after the type letter. "1CSNSS" gives S, N, S, S for modify, insert,
// delete and consult, and the five that are missing become "N".
INSTANTIATE_TEST_SUITE_P(
    ByType, MasterRights,
    ::testing::Values(RightsCase{"1CSSSSSNNNN", "SSSSSNNNN", false},
                      // A short "C" string: the missing letters count as "N".
                      RightsCase{"1CSNSS", "SNSSNNNNN", false},
                      RightsCase{"12C", "NNNNNNNNN", false},
                      // Without consult, modify and print go too.
                      RightsCase{"1CSSSNSNNNN", "NSSNNNNNN", false},
                      // "D" grants the first five and takes the group letters from the string.
                      RightsCase{"2DNNNNNSNSN", "SSSSSSNSN", false},
                      RightsCase{"2D", "SSSSSNNNN", false},
                      // The auditor only consults and prints, whatever the string says.
                      RightsCase{"1ASSSSSSSSS", "NNNSSNNNN", true},
                      // "C" is looked for first in the whole string.
                      RightsCase{"1ADCSSSSSSSSS", "SSSSSSSSS", false}));

TEST(MasterRights, AStringWithoutTypeLetterIsRefused) {
  // An empty string, digits alone, and a letter that is none of "C", "D" and "A".
  for (const char* text : {"", "123", "1XSSSS"}) {
    try {
      PermissionsOf(text);
      // Reached only when PermissionsOf did not throw; without it, a string wrongly accepted would
      // pass the test.
      ADD_FAILURE() << text;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Tipo de Usuario Invalido");
    }
  }
}

TEST(MasterRights, NavigatorLosesWhatTheLettersDeny) {
  const auto has = [](NavigatorButtons set, NavigatorButton b) { return (set & Bit(b)) != 0; };
  const NavigatorButtons all = PermissionsOf("1CSSSSSSSSS").Navigator();
  EXPECT_EQ(all, kMasterNavigatorButtons);

  // The second letter is insert. Post stays because modify is still granted and an edit needs it.
  const NavigatorButtons noInsert = PermissionsOf("1CSNSSS").Navigator();
  EXPECT_FALSE(has(noInsert, NavigatorButton::Insert));
  EXPECT_TRUE(has(noInsert, NavigatorButton::Edit));
  EXPECT_TRUE(has(noInsert, NavigatorButton::Post));

  const MasterPermissions auditor = PermissionsOf("1A");
  EXPECT_TRUE(auditor.ReadOnly());
  const NavigatorButtons readOnly = auditor.Navigator();
  // Compared as a whole set, so any button beyond the four movements would fail the test.
  EXPECT_EQ(readOnly, Bit(NavigatorButton::First) | Bit(NavigatorButton::Prior) |
                          Bit(NavigatorButton::Next) | Bit(NavigatorButton::Last));

  // Consult is the fourth letter. Denying it hides the movements and, through the lost modify
  // right, the edit button, while insert remains.
  const NavigatorButtons noConsult = PermissionsOf("1CSSSNS").Navigator();
  EXPECT_FALSE(has(noConsult, NavigatorButton::First));
  EXPECT_FALSE(has(noConsult, NavigatorButton::Last));
  EXPECT_FALSE(has(noConsult, NavigatorButton::Edit));  // consult "N" takes modify away
  EXPECT_TRUE(has(noConsult, NavigatorButton::Insert));
}

TEST(MasterStatements, AliasOfTheMainTable) {
  struct Case {
    const char* sql;
    const char* table;
    const char* alias;
  };
  // "NM_CONTR  CT  " gives the text after the first blank, trimmed to "CT". In the join, the first
  // item lacks the table's name and the second gives "C". With no blank after the name, no table
  // name or no FROM clause, the alias is empty.
  for (const Case& c :
       {Case{"SELECT * FROM IG_VARIA", "IG_VARIA", ""},
        Case{"select v.* from ig_varia v where v.cod_empr = 1", "IG_VARIA", "V"},
        Case{"SELECT * FROM BI_EMPLE E, NM_CONTR C WHERE C.COD_EMPL = E.COD_EMPL", "NM_CONTR", "C"},
        Case{"SELECT * FROM NM_CONTR  CT  ", "NM_CONTR", "CT"},
        Case{"SELECT * FROM IG_VARIA", "", ""}, Case{"SELECT 1", "IG_VARIA", ""}}) {
    EXPECT_EQ(MainTableAlias(c.sql, c.table), c.alias) << c.sql;
  }
  // The caller says whether a WHERE is already there, and an empty alias adds no dot.
  EXPECT_EQ(CompanyCondition(false, "", 3), " WHERE COD_EMPR = 3");
  EXPECT_EQ(CompanyCondition(true, "V", 1), " AND V.COD_EMPR = 1");
}

TEST(MasterStatements, LaunchConditionBecomesBoundPairs) {
  // The first value holds the word "and" inside its quotes, which must not split the pair. The
  // last one has no blanks around "=" and a doubled quote that stands for one.
  const std::vector<LaunchPair> pairs = LaunchPairs(
      " AND UPPER(cod_vari) = UPPER('Ventas and Costos') AND COD_EMPR = 1 AND nom_vari='O''Brien'");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], (LaunchPair{"COD_VARI", "Ventas and Costos", true, true}));
  EXPECT_EQ(pairs[1], (LaunchPair{"COD_EMPR", "1", false, false}));
  EXPECT_EQ(pairs[2], (LaunchPair{"NOM_VARI", "O'Brien", false, true}));

  std::vector<Variant> values;
  // Parameters are numbered from 1 in the order of the pairs, and the host's values appear nowhere
  // in the text.
  EXPECT_EQ(
      LaunchConditions(pairs, "V", values),
      " AND UPPER(V.COD_VARI) = UPPER(:P_LAUNCH_1) AND V.COD_EMPR = :P_LAUNCH_2 AND V.NOM_VARI = :P_LAUNCH_3");
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], Variant("Ventas and Costos"));
  // The unquoted 1 is bound as a number; a quoted value is bound as text.
  EXPECT_EQ(values[1], Variant(1.0));
  // A text of blanks counts as empty, so a launch without a condition is not an error.
  EXPECT_TRUE(LaunchPairs("   ").empty());
}

TEST(MasterStatements, LaunchConditionThatIsNoPairIsRefused) {
  // The first text lacks the leading AND and the second has no "=" and value. In the others, what
  // stands where a column name should be is a number, holds a semicolon or is a query.
  for (const char* text : {"COD_VARI = 'X'", " AND COD_VARI", " AND 1=1 OR 1",
                           " AND COD_VARI; DROP = 1", " AND (SELECT 1) = 1"}) {
    EXPECT_THROW(LaunchPairs(text), Error) << text;
  }
}

TEST(MasterConnection, InfoBdeAndEngineColour) {
  EXPECT_EQ(InfoBde("PG", "quorix", "db1", "DCOM"),
            "    Motor :PG  Base :quorix  Servidor : db1     Protocolo: DCOM");
  // For ORA the base name is shown as the server and the base is left blank; the server name
  // passed in does not appear.
  EXPECT_EQ(InfoBde("ORA", "QZPROD", "ignored", "SOCKET"),
            "    Motor :ORA  Base :  Servidor : QZPROD     Protocolo: SOCKET");
  // Stored colours hold red in the lowest byte, green in the next and blue in the third: 255 is
  // red, 32768 (128 * 256) a green and 16711680 (255 * 65536) blue.
  EXPECT_EQ(EngineColor("ORA", false, 1), 255u);
  EXPECT_EQ(EngineColor("MSSQL", false, 1), 16711680u);
  EXPECT_EQ(EngineColor("PG", false, 1), 32768u);
  EXPECT_EQ(EngineColor("SQLITE", false, 1), kSqliteEngineColor);
  // When the second argument is true it outweighs the engine: PG no longer gets its green.
  EXPECT_EQ(EngineColor("PG", true, 1), 458751u);
  // An engine without a colour of its own returns the third argument unchanged.
  EXPECT_EQ(EngineColor("DB2", false, 7), 7u);
}

TEST(MasterConnection, ExceptionKindLetters) {
  const DatabaseError db("x");
  const ConvertError conv("x");
  const std::system_error files(std::make_error_code(std::errc::too_many_files_open));
  const std::runtime_error other("x");
  EXPECT_EQ(ExceptionKind(&db), 'D');
  EXPECT_EQ(ExceptionKind(&conv), 'C');
  EXPECT_EQ(ExceptionKind(&files), 'R');
  // "X" is the letter for an exception that fits none of the kinds above; a null pointer has its
  // own letter, "G".
  EXPECT_EQ(ExceptionKind(&other), 'X');
  EXPECT_EQ(ExceptionKind(nullptr), 'G');
}

TEST(MasterColours, NamesGoBothWays) {
  const GridColor info = GridColor::Of(GridColor::System::InfoBackground);
  EXPECT_EQ(ColorToString(info), "clInfoBk");
  // 16514043 stored = $00FBFBFB; 16744448 = $00FF8000 (blue 255, green 128).
  const GridColor rowA = GridColor::FromStored(16514043), focus = GridColor::FromStored(16744448);
  EXPECT_EQ(ColorToString(rowA), "$00FBFBFB");
  EXPECT_EQ(ColorToString(focus), "$00FF8000");
  // Reading the written form back must give an equal colour, or a saved setting would change when
  // it is loaded.
  EXPECT_EQ(StringToColor("$00FF8000"), focus);
  EXPECT_EQ(StringToColor(" clInfoBk "), info);
  // An unknown name gives no value instead of an exception, so the caller can choose a default.
  EXPECT_EQ(StringToColor("azul"), std::nullopt);
  // One more than $00FFFFFF, the largest value that three colour bytes can hold.
  EXPECT_EQ(StringToColor("$01000000"), std::nullopt);
}

// A dataset of three fields and the audit columns, with one record.
class RecordClipboardTest : public ::testing::Test {
 protected:
  // Positions matter here: the clipboard works by field index, with plain fields at 0 and 1 and
  // audit fields at 2 to 4. ACT_HORA stays empty, so a later stamp is easy to see.
  void SetUp() override {
    ds_.SetFieldDefs({{"COD_VARI", FieldType::String, 15},
                      {"MET_SATI", FieldType::Float},
                      {"ACT_USUA", FieldType::String, 8},
                      {"ACT_HORA", FieldType::DateTime},
                      {"ACT_ESTA", FieldType::String, 1}});
    ds_.CreateDataSet();
    ds_.Append();
    ds_.FieldByName("COD_VARI").SetAsString("VENTAS");
    ds_.FieldByName("MET_SATI").SetAsFloat(12.5);
    ds_.FieldByName("ACT_USUA").SetAsString("LUIS");
    ds_.FieldByName("ACT_ESTA").SetAsString("M");
    ds_.Post();
  }
  TClientDataSet ds_;
  // A fixed time, so that stamps can be compared exactly; the fraction .5 is noon.
  const TDateTime now_{46000.5};
  std::function<TDateTime()> clock_ = [this] { return now_; };
};

TEST_F(RecordClipboardTest, PasteCopiesFieldsAndStampsTheAudit) {
  RecordClipboard clip;
  clip.Copy(ds_);
  EXPECT_TRUE(clip.CopyPaste());
  clip.Paste(ds_, "ANA", clock_);
  // Paste does not post: the caller can still change the record or cancel it.
  ASSERT_EQ(ds_.State(), DataSetState::Insert);
  EXPECT_EQ(ds_.FieldByName("COD_VARI").AsString(), "VENTAS");
  EXPECT_DOUBLE_EQ(ds_.FieldByName("MET_SATI").AsFloat(), 12.5);
  // The source record holds "LUIS" and "M". The paste replaces them, so the new record does not
  // carry another user's audit.
  EXPECT_EQ(ds_.FieldByName("ACT_USUA").AsString(), "ANA");
  EXPECT_EQ(ds_.FieldByName("ACT_HORA").AsDateTime(), now_);
  EXPECT_EQ(ds_.FieldByName("ACT_ESTA").AsString(), "A");
}

TEST_F(RecordClipboardTest, PasteWithoutCopyFillsOnlyTheAudit) {
  RecordClipboard clip;
  // A new clipboard holds two empty elements. They match the two plain fields, and an empty
  // element is skipped, so those fields stay Null.
  clip.Paste(ds_, "ANA", clock_);
  EXPECT_TRUE(ds_.FieldByName("COD_VARI").IsNull());
  EXPECT_TRUE(ds_.FieldByName("MET_SATI").IsNull());
  EXPECT_EQ(ds_.FieldByName("ACT_USUA").AsString(), "ANA");
  EXPECT_EQ(ds_.FieldByName("ACT_ESTA").AsString(), "A");
}

TEST_F(RecordClipboardTest, PasteWhileEditingDiscardsTheEdit) {
  RecordClipboard clip;
  clip.Copy(ds_);
  ds_.Edit();
  ds_.FieldByName("COD_VARI").SetAsString("CAMBIADO");
  clip.Paste(ds_, "ANA", clock_);
  EXPECT_EQ(ds_.FieldByName("COD_VARI").AsString(), "VENTAS");
  // Cancelling drops the pasted record, so one record is left, and its code shows that the edit
  // was cancelled and not posted.
  ds_.Cancel();
  EXPECT_EQ(ds_.RecordCount(), 1);
  ds_.First();
  EXPECT_EQ(ds_.FieldByName("COD_VARI").AsString(), "VENTAS");  // the edit never reached the record
}

TEST_F(RecordClipboardTest, PasteSkipsAFieldThatRefusesItsValue) {
  RecordClipboard clip;
  // This copy is replaced by the one from the other dataset further down.
  clip.Copy(ds_);
  // A copy from another dataset whose second field held a text.
  TClientDataSet other;
  other.SetFieldDefs({{"A", FieldType::String, 10}, {"B", FieldType::String, 10}});
  other.CreateDataSet();
  other.Append();
  other.FieldByName("A").SetAsString("X");
  other.FieldByName("B").SetAsString("no es numero");
  other.Post();
  // Values are matched by position, not by name: "X" goes to COD_VARI and "no es numero" to the
  // numeric MET_SATI.
  clip.Copy(other);
  clip.Paste(ds_, "ANA", clock_);
  EXPECT_EQ(ds_.FieldByName("COD_VARI").AsString(), "X");
  // The refused text leaves MET_SATI as the insert made it, and the loop goes on to the audit
  // fields after it.
  EXPECT_TRUE(ds_.FieldByName("MET_SATI").IsNull());
  EXPECT_EQ(ds_.FieldByName("ACT_ESTA").AsString(), "A");
}

TEST_F(RecordClipboardTest, CutCopiesAndBlanksTheRecord) {
  RecordClipboard clip;
  clip.Cut(ds_);
  // The cleared fields are not posted: cancelling the edit would bring the record back.
  EXPECT_EQ(ds_.State(), DataSetState::Edit);
  EXPECT_TRUE(ds_.FieldByName("COD_VARI").IsNull());
  ASSERT_EQ(clip.Values().size(), 5u);
  // The values were taken before the fields were cleared; in the other order the clipboard would
  // hold only Nulls.
  EXPECT_EQ(clip.Values()[0], Variant("VENTAS"));
}

TEST_F(RecordClipboardTest, BeforePostStampsOnlyRegisteredDatasets) {
  BeforePostList list(clock_);
  int previous = 0;
  // Set before Register, so the list keeps it as the previous handler and calls it after the
  // stamp.
  ds_.BeforePost = [&](TDataSet&) { ++previous; };
  list.Register(ds_);
  ds_.Edit();
  ds_.FieldByName("COD_VARI").SetAsString("OTRA");
  ds_.Post();
  EXPECT_EQ(ds_.FieldByName("ACT_HORA").AsDateTime(), now_);
  EXPECT_EQ(previous, 1);

  // A dataset given the handler without registering posts without a stamp.
  TClientDataSet other;
  other.SetFieldDefs({{"ACT_HORA", FieldType::DateTime}});
  other.CreateDataSet();
  // Calls the list directly. No entry matches this dataset, so the post goes through with ACT_HORA
  // still Null.
  other.BeforePost = [&list](TDataSet& d) { list.BeforePostMaestro(d); };
  other.Append();
  other.Post();
  EXPECT_TRUE(other.FieldByName("ACT_HORA").IsNull());
}

TEST_F(RecordClipboardTest, AFailingServerClockStopsThePost) {
  // The clock throws inside the before-post handler, so the exception comes out of Post itself.
  BeforePostList list([]() -> TDateTime { throw Error("sin servidor"); });
  list.Register(ds_);
  ds_.Edit();
  ds_.FieldByName("COD_VARI").SetAsString("OTRA");
  EXPECT_THROW(ds_.Post(), Error);
  // The record stays in edit state with the change still in it, so the post can be tried again or
  // cancelled.
  EXPECT_EQ(ds_.State(), DataSetState::Edit);
}

}  // namespace
}  // namespace quorix
