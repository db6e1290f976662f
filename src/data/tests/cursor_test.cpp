/*
 * Exercises the record cursor of TClientDataSet on a packet of five employees: moving, reading and
 * writing fields, searching, filtering, bookmarks, events and the links that controls attach. Most
 * tests share a fixture whose constructor loads the packet, so each starts with an open dataset on
 * record 1. Expected values are worked out from those five rows, so changing a row means reworking
 * the lists of codes in the tests. Several checks compare the exact Spanish error text, which
 * makes the wording part of the contract.
 */
#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Five employees: COD_EMPL, NOM_EMPL, COD_EMPR, SAL_BASE, FEC_INGR.
DataPacket Employees() {
  DataPacket p;
  // The true in the entry of COD_EMPL is what later makes the field Required and stops a post
  // without a code.
  p.fields = {{"COD_EMPL", FieldType::Integer, 0, true, false},
              {"NOM_EMPL", FieldType::String, 40, false, false},
              {"COD_EMPR", FieldType::SmallInt, 0, false, false},
              {"SAL_BASE", FieldType::Float, 0, false, false},
              {"FEC_INGR", FieldType::Date, 0, false, false}};
  p.keyFields = {"COD_EMPL"};
  // The rows carry the edge cases the tests lean on: 30 has no salary and a lower-case name, 40
  // has no date, company 0 and an apostrophe, 50 starts with an accented capital, and 10 and 50
  // share a salary of 1200.
  p.rows = {{10, "Ana Pérez", int16_t(1), 1200.0, EncodeDate(2020, 1, 15)},
            {20, "Luis Gómez", int16_t(1), 950.5, EncodeDate(2021, 6, 1)},
            {30, "ana maría", int16_t(2), Variant::Null(), EncodeDate(2019, 3, 31)},
            {40, "Zoe O'Neil", int16_t(0), 3000.0, Variant::Null()},
            {50, "ÁLVARO", int16_t(2), 1200.0, EncodeDate(2022, 12, 1)}};
  return p;
}

class CursorTest : public ::testing::Test {
 protected:
  CursorTest() { ds.SetData(Employees()); }
  // Walks the visible records in cursor order and leaves the cursor at Eof, so a test that cares
  // about its position has to set it again afterwards.
  std::vector<int> Codes() {
    std::vector<int> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("COD_EMPL").AsInteger());
    return out;
  }
  TClientDataSet ds{"QryEmpleados"};
};

TEST_F(CursorTest, NavigationSetsBofEofAndRecNo) {
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.RecordCount(), 5);
  // Prior on the first record is no error: the cursor stays on record 1 and Bof stays true.
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
  ds.Next();
  EXPECT_FALSE(ds.Bof());
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 20);
  // Last raises Eof at once, while the cursor still stands on record 5; no further Next is needed.
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 5);
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 5);
  // MoveBy returns the signed distance really covered. From 5, -2 leads to 3; from 3, a request
  // for 10 finds two records left, returns 2 and sets Eof.
  EXPECT_EQ(ds.MoveBy(-2), -2);
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(ds.MoveBy(10), 2);
  EXPECT_TRUE(ds.Eof());
  ds.SetRecNo(2);
  EXPECT_EQ(ds.FieldByName("NOM_EMPL").AsString(), "Luis Gómez");
}

TEST_F(CursorTest, FieldAccessAndConversions) {
  EXPECT_EQ(ds.FieldCount(), 5);
  // The search for a name ignores case, and the field still reports the spelling it was declared
  // with.
  EXPECT_EQ(ds.FieldByName("nom_empl").FieldName(), "NOM_EMPL");
  // FindField answers an unknown name with null, where FieldByName throws.
  EXPECT_EQ(ds.FindField("XYZ"), nullptr);
  try {
    ds.FieldByName("XYZ");
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "Campo 'XYZ' no encontrado");
  }
  // The reference stays bound to the field and not to a record: after SetRecNo(3) below, the same
  // sal reads the salary of record 30.
  TField& sal = ds.FieldByName("SAL_BASE");
  EXPECT_EQ(sal.AsString(), "1200");
  EXPECT_DOUBLE_EQ(sal.AsFloat(), 1200.0);
  EXPECT_EQ(ds.FieldByName("COD_EMPR").Value().Type(), VarType::SmallInt);
  EXPECT_EQ(ds.FieldByName("FEC_INGR").AsString(), "2020-01-15");
  sal.DisplayFormat = "#,##0.00";
  EXPECT_EQ(sal.DisplayText(), "1,200.00");
  ds.FieldByName("FEC_INGR").DisplayFormat = "dd/mm/yyyy";
  EXPECT_EQ(ds.FieldByName("FEC_INGR").DisplayText(), "15/01/2020");
  ds.SetRecNo(3);
  // A null reads as an empty text and as 0, so IsNull is what tells it from a real zero.
  EXPECT_TRUE(sal.IsNull());
  EXPECT_EQ(sal.AsString(), "");
  EXPECT_EQ(sal.AsInteger(), 0);
  EXPECT_TRUE(ds.FieldByName("COD_EMPL").Required);
  try {
    // Writing needs Edit or Insert first; in Browse the setter throws.
    sal.SetAsFloat(1);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "El conjunto de datos no está en edición ni en inserción");
  }
}

struct LocateCase {
  const char* fields;
  // One plain value for a single field, or an array with one element for each name in the
  // semicolon-separated list.
  Variant values;
  LocateOptions options;
  int found;  // COD_EMPL, or 0 for none
};

TEST_F(CursorTest, LocateFindsTheFirstMatch) {
  const auto ci = static_cast<LocateOptions>(LocateOption::CaseInsensitive);
  const auto partial = static_cast<LocateOptions>(LocateOption::PartialKey);
  // Text "40" matches the integer 40, so values are converted before comparing. Ignoring case also
  // folds accented letters: "ANA MARÍA" finds 30. With both options "ana" stops at 10, Ana Pérez,
  // which comes before 30. For company 2 and salary 1200, record 30 fails on its null salary and
  // 50 is found, while a search for Null itself finds 30.
  const LocateCase cases[] = {
      {"COD_EMPL", 30, 0, 30},
      {"COD_EMPL", "40", 0, 40},
      {"COD_EMPL", 31, 0, 0},
      {"NOM_EMPL", "ana maría", 0, 30},
      {"NOM_EMPL", "ANA MARÍA", 0, 0},
      {"NOM_EMPL", "ANA MARÍA", ci, 30},
      {"NOM_EMPL", "álvaro", ci, 50},
      {"NOM_EMPL", "Ana", 0, 0},
      {"NOM_EMPL", "Ana", partial, 10},
      {"NOM_EMPL", "ana", static_cast<LocateOptions>(ci | partial), 10},
      {"COD_EMPR;SAL_BASE", VarArrayOf({2, 1200}), 0, 50},
      {"COD_EMPR;SAL_BASE", VarArrayOf({1, 1200}), 0, 10},
      {"SAL_BASE", Variant::Null(), 0, 30},
      {"FEC_INGR", EncodeDate(2021, 6, 1), 0, 20},
  };
  for (const auto& c : cases) {
    // Starting on the last record shows that the search covers the whole dataset and not just what
    // follows the cursor, and gives a known place, RecNo 5, where a failed search must leave it.
    ds.Last();
    const bool found = ds.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.found != 0) << c.fields << " " << VarToStr(c.values);
    if (found)
      EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), c.found) << c.fields;
    else
      EXPECT_EQ(ds.RecNo(), 5);
  }
  EXPECT_EQ(ds.Lookup("COD_EMPL", 20, "NOM_EMPL"), Variant("Luis Gómez"));
  // No match gives Null here, while an unknown field name in Locate throws instead of counting as
  // not found.
  EXPECT_TRUE(ds.Lookup("COD_EMPL", 99, "NOM_EMPL").IsNull());
  EXPECT_THROW(ds.Locate("NOPE", 1), DatabaseError);
}

struct FilterCase {
  const char* filter;
  std::vector<int> codes;
};

TEST_F(CursorTest, FilterShowsMatchingRecordsOnly) {
  // A null salary satisfies neither >= 1200 nor < 1200, so 30 is in neither list; IS NULL is the
  // way to reach it. A doubled quote stands for one quote, a trailing * matches any ending, a
  // quoted date compares as a date, and an empty filter lets all five through although filtering
  // is on.
  const FilterCase cases[] = {
      {"COD_EMPR <> 0", {10, 20, 30, 50}},
      {"COD_EMPR = 2", {30, 50}},
      {"SAL_BASE >= 1200", {10, 40, 50}},
      {"SAL_BASE < 1200", {20}},
      {"SAL_BASE > 1000 AND COD_EMPR = 1", {10}},
      {"COD_EMPR = 0 OR NOM_EMPL = 'Luis Gómez'", {20, 40}},
      {"NOT (COD_EMPR = 1)", {30, 40, 50}},
      {"SAL_BASE IS NULL", {30}},
      {"FEC_INGR IS NOT NULL AND NOT SAL_BASE IS NULL", {10, 20, 50}},
      {"NOM_EMPL = 'Zoe O''Neil'", {40}},
      {"NOM_EMPL = 'Ana*'", {10}},
      {"FEC_INGR > '2020-12-31'", {20, 50}},
      {"(COD_EMPR = 1 OR COD_EMPR = 2) AND SAL_BASE <= 1000", {20}},
      {"[COD_EMPL] = 10 or cod_empl = 50", {10, 50}},
      {"", {10, 20, 30, 40, 50}},
  };
  // Filtering is switched on once, so each SetFilter in the loop takes effect right away.
  ds.SetFiltered(true);
  for (const auto& c : cases) {
    ds.SetFilter(c.filter);
    EXPECT_EQ(Codes(), c.codes) << c.filter;
  }
  // Case counts by default: 'ana*' matches 30 but not "Ana Pérez". Changing the options applies to
  // the filter already set, and 10 joins it.
  ds.SetFilter("NOM_EMPL = 'ana*'");
  EXPECT_EQ(Codes(), std::vector<int>{30});
  ds.SetFilterOptions(static_cast<FilterOptions>(FilterOption::CaseInsensitive));
  EXPECT_EQ(Codes(), (std::vector<int>{10, 30}));
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 5);
}

TEST_F(CursorTest, BadFilterIsRefusedAndTheOldOneKept) {
  ds.SetFilter("COD_EMPR = 2");
  ds.SetFiltered(true);
  // A missing operand, an unknown field and an open parenthesis are all refused at SetFilter. The
  // earlier text and its two records, 30 and 50, must survive each refusal.
  EXPECT_THROW(ds.SetFilter("COD_EMPR = "), DatabaseError);
  EXPECT_THROW(ds.SetFilter("NO_SUCH = 1"), DatabaseError);
  EXPECT_THROW(ds.SetFilter("(COD_EMPR = 1"), DatabaseError);
  EXPECT_EQ(ds.Filter(), "COD_EMPR = 2");
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST_F(CursorTest, FilteredOutRecordsStayInTheData) {
  ds.SetFilter("COD_EMPR = 1");
  ds.SetFiltered(true);
  // The cursor is on 10, the first of the two visible records. Moving it to company 2 hides it on
  // Post and leaves 20 alone in view; the data still holds five.
  ds.Edit();
  ds.FieldByName("COD_EMPR").SetAsInteger(2);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 5);
}

// A posted record takes its place among the visible ones, or leaves them, without the others
// being judged again; the cursor stays on it while it is visible.
TEST_F(CursorTest, PostedRecordsKeepTheirPlaceAmongTheVisibleOnes) {
  // Acts at the cursor: an insert goes before the current record and an edit changes it, so each
  // call below first places the cursor.
  auto post = [&](bool insert, int code, int company) {
    insert ? ds.Insert() : ds.Edit();
    ds.FieldByName("COD_EMPL").SetAsInteger(code);
    ds.FieldByName("COD_EMPR").SetAsInteger(company);
    ds.Post();
  };
  ds.SetFilter("COD_EMPR = 2");
  ds.SetFiltered(true);
  ds.Last();
  post(true, 45, 2);  // before 50
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 45);
  // Visible now are 30, 45 and 50. The new 25 fails the filter, so the count stays at 3.
  ds.First();
  post(true, 25, 1);  // before 30, and hidden
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Last();
  post(false, 55, 2);  // still visible
  EXPECT_EQ(ds.RecNo(), 3);
  ds.SetRecNo(2);
  post(false, 45, 1);  // hidden now
  EXPECT_EQ(Codes(), (std::vector<int>{30, 55}));
  ds.Append();
  ds.FieldByName("COD_EMPL").SetAsInteger(60);
  ds.FieldByName("COD_EMPR").SetAsInteger(2);
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(Codes(), (std::vector<int>{30, 55, 60}));
  // Without the filter the hidden records show up where they were inserted: 25 before 30, and 45
  // between 40 and the record that was 50 and is now 55.
  ds.SetFiltered(false);
  EXPECT_EQ(Codes(), (std::vector<int>{10, 20, 25, 30, 40, 45, 55, 60}));
}

TEST_F(CursorTest, BookmarksReturnToTheRecord) {
  ds.SetRecNo(4);
  const TBookmark mark = ds.GetBookmark();
  // Inserting 5 before the first record pushes 40 from RecNo 4 to 5. The bookmark follows the
  // record, not the position, and becomes invalid once the record is deleted.
  ds.First();
  ds.Insert();
  ds.FieldByName("COD_EMPL").SetAsInteger(5);
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 1);
  ds.GotoBookmark(mark);
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 40);
  EXPECT_EQ(ds.RecNo(), 5);
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(mark));
  EXPECT_THROW(ds.GotoBookmark(mark), DatabaseError);
}

TEST_F(CursorTest, EventsRunInOrderAroundEachAction) {
  std::vector<std::string> log;
  // The inner lambda outlives this call, so it copies the pointer what, which points to a literal,
  // and refers to log.
  auto note = [&log](const char* what) { return [&log, what](TDataSet&) { log.push_back(what); }; };
  ds.BeforeScroll = note("BeforeScroll");
  ds.AfterScroll = note("AfterScroll");
  ds.BeforeInsert = note("BeforeInsert");
  ds.AfterInsert = note("AfterInsert");
  // Runs inside Append, before AfterInsert, so a default set here is in place when Append returns.
  ds.OnNewRecord = [&log](TDataSet& d) {
    log.push_back("OnNewRecord");
    d.FieldByName("COD_EMPR").SetAsInteger(1);
  };
  ds.BeforePost = note("BeforePost");
  ds.AfterPost = note("AfterPost");
  ds.BeforeEdit = note("BeforeEdit");
  ds.AfterEdit = note("AfterEdit");
  ds.BeforeCancel = note("BeforeCancel");
  ds.AfterCancel = note("AfterCancel");
  ds.BeforeDelete = note("BeforeDelete");
  ds.AfterDelete = note("AfterDelete");
  ds.BeforeClose = note("BeforeClose");
  ds.AfterClose = note("AfterClose");

  ds.Append();
  EXPECT_EQ(ds.FieldByName("COD_EMPR").AsInteger(), 1);
  ds.FieldByName("COD_EMPL").SetAsInteger(60);
  ds.Post();
  ds.Edit();
  ds.Cancel();
  ds.Delete();
  ds.Close();
  // The scroll pair is interleaved with insert and delete: BeforeScroll follows the action's own
  // Before event and AfterScroll comes last. Post, Edit, Cancel and Close leave the scroll
  // handlers silent here.
  const std::vector<std::string> expected = {
      "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",  "AfterScroll", "BeforePost",
      "AfterPost",    "BeforeEdit",   "AfterEdit",   "BeforeCancel", "AfterCancel", "BeforeDelete",
      "BeforeScroll", "AfterDelete",  "AfterScroll", "BeforeClose",  "AfterClose"};
  EXPECT_EQ(log, expected);
}

TEST_F(CursorTest, ABeforeEventThatThrowsLeavesTheDatasetAsItWas) {
  auto refuse = [](TDataSet&) { throw Error("no"); };
  ds.SetRecNo(2);
  ds.BeforeScroll = refuse;
  EXPECT_THROW(ds.Next(), Error);
  EXPECT_EQ(ds.RecNo(), 2);
  ds.BeforeScroll = nullptr;

  ds.BeforeDelete = refuse;
  EXPECT_THROW(ds.Delete(), Error);
  EXPECT_EQ(ds.RecordCount(), 5);

  ds.BeforeEdit = refuse;
  EXPECT_THROW(ds.Edit(), Error);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  ds.BeforeEdit = nullptr;

  ds.BeforePost = refuse;
  ds.Edit();
  ds.FieldByName("NOM_EMPL").SetAsString("Cambio");
  // The refused post keeps the Edit state and the typed text, so the user could go on; Cancel then
  // brings back "Luis Gómez" and no change is counted.
  EXPECT_THROW(ds.Post(), Error);
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("NOM_EMPL").AsString(), "Luis Gómez");
  EXPECT_EQ(ds.ChangeCount(), 0);

  ds.BeforeOpen = refuse;
  // Closed first, so that SetData has to open the dataset and meets BeforeOpen.
  ds.Close();
  EXPECT_THROW(ds.SetData(Employees()), Error);
  EXPECT_FALSE(ds.Active());
}

TEST_F(CursorTest, RequiredAndReadOnlyAreEnforced) {
  ds.Append();
  ds.FieldByName("NOM_EMPL").SetAsString("Sin código");
  try {
    ds.Post();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "El campo 'COD_EMPL' debe tener un valor");
  }
  ds.Cancel();
  // A read-only field refuses the write but not the Edit call; a read-only dataset refuses Edit,
  // Delete and Append themselves.
  ds.FieldByName("NOM_EMPL").ReadOnly = true;
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("NOM_EMPL").SetAsString("x"), DatabaseError);
  ds.Cancel();
  ds.SetReadOnly(true);
  try {
    ds.Edit();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "No se puede modificar un conjunto de datos de sólo lectura");
  }
  EXPECT_THROW(ds.Delete(), DatabaseError);
  EXPECT_THROW(ds.Append(), DatabaseError);
}

TEST(CalculatedFields, AreComputedPerRecordAndLookupsResolve) {
  // Declared before ds and so destroyed after it, because the lookup field of ds keeps a plain
  // pointer to it.
  TClientDataSet companies;
  DataPacket c;
  c.fields = {{"COD_EMPR", FieldType::SmallInt}, {"NOM_EMPR", FieldType::String, 30}};
  c.rows = {{int16_t(1), "Acme"}, {int16_t(2), "Bolívar"}};
  companies.SetData(c);

  TClientDataSet ds;
  ds.AddField(std::make_unique<TField>("COD_EMPL", FieldType::Integer));
  ds.AddField(std::make_unique<TField>("COD_EMPR", FieldType::SmallInt));
  ds.AddField(std::make_unique<TField>("SAL_BASE", FieldType::Float));
  ds.AddField(std::make_unique<TField>("SAL_ANUAL", FieldType::Float, 0, FieldKind::Calculated));
  auto& name =
      ds.AddField(std::make_unique<TField>("NOM_EMPR", FieldType::String, 30, FieldKind::Lookup));
  // KeyFields names the column in ds, LookupKeyFields its partner in companies, and
  // LookupResultField the column whose value is shown.
  name.LookupDataSet = &companies;
  name.KeyFields = "COD_EMPR";
  name.LookupKeyFields = "COD_EMPR";
  name.LookupResultField = "NOM_EMPR";
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("SAL_ANUAL").SetAsFloat(d.FieldByName("SAL_BASE").AsFloat() * 12);
  };
  ds.SetData(Employees());  // extra columns of the packet have no field
  EXPECT_EQ(ds.FieldCount(), 5);
  EXPECT_DOUBLE_EQ(ds.FieldByName("SAL_ANUAL").AsFloat(), 14400);
  EXPECT_EQ(ds.FieldByName("NOM_EMPR").AsString(), "Acme");
  // Filters can use calculated values. The yearly salaries are 14400, 11406, 0 for the null, 36000
  // and 14400, so 40 alone passes.
  ds.SetFilter("SAL_ANUAL > 20000");
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 40);
  EXPECT_TRUE(ds.FieldByName("NOM_EMPR").IsNull());  // company 0 does not exist
  ds.SetFiltered(false);
  ds.Edit();
  ds.FieldByName("SAL_BASE").SetAsFloat(100);
  EXPECT_DOUBLE_EQ(ds.FieldByName("SAL_ANUAL").AsFloat(), 1200);  // recalculated while editing
  // The handler may write this field while it calculates; a write from outside throws, even in
  // Edit.
  EXPECT_THROW(ds.FieldByName("SAL_ANUAL").SetAsFloat(1), DatabaseError);
  ds.Post();

  // A data field without a column in the packet makes the opening fail and leaves the dataset
  // closed.
  TClientDataSet missing;
  missing.AddField(std::make_unique<TField>("NO_SUCH", FieldType::Integer));
  try {
    missing.SetData(Employees());
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "Campo 'NO_SUCH' no encontrado");
  }
  EXPECT_FALSE(missing.Active());
}

class CountingLink : public IDataLink {
 public:
  int events = 0;
  void DataSetEvent(DataEvent, TField*) override { ++events; }
  void DataSetDestroyed() override {}
};

TEST_F(CursorTest, DisabledControlsHearOneChangeAtTheEnd) {
  SDataSource source;
  CountingLink grid;
  source.AddLink(&grid);
  source.SetDataSet(&ds);
  // Attaching the dataset may already have raised events, so the count starts from here.
  grid.events = 0;
  ds.Next();
  EXPECT_EQ(grid.events, 1);
  ds.DisableControls();
  EXPECT_TRUE(ds.ControlsDisabled());
  // Walking all five records while controls are disabled raises nothing; EnableControls then sends
  // a single event, taking the count from 1 to 2.
  for (ds.First(); !ds.Eof(); ds.Next()) {
  }
  EXPECT_EQ(grid.events, 1);
  ds.EnableControls();
  EXPECT_EQ(grid.events, 2);
}

// An editor that holds a text its field has not received yet.
class EditorLink : public IDataLink {
 public:
  std::string typed;
  bool refuse = false;
  TField* field = nullptr;
  void DataSetEvent(DataEvent, TField*) override {}
  // Post calls this before it stores the record, so the text still reaches the field. An exception
  // thrown here leaves Post and the record stays in Edit.
  void UpdateRecord() override {
    if (refuse) throw ConvertError("no es un número");
    if (field && !typed.empty()) field->SetAsString(typed);
  }
  void DataSetDestroyed() override {}
};

TEST_F(CursorTest, APostTakesTheTextTheControlsStillHold) {
  SDataSource source;
  EditorLink editor;
  editor.field = &ds.FieldByName("NOM_EMPL");
  source.AddLink(&editor);
  source.SetDataSet(&ds);
  ds.Edit();
  editor.typed = "Ana Ruiz";
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NOM_EMPL").AsString(), "Ana Ruiz");
  // A control that cannot write its text stops the post: the edit stays open.
  ds.Edit();
  editor.refuse = true;
  EXPECT_THROW(ds.Post(), ConvertError);
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  // Code that disabled the controls posts what the fields hold.
  ds.DisableControls();
  // refuse is still set, yet this post succeeds, because links are not asked for their text while
  // controls are disabled.
  ds.Post();
  ds.EnableControls();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
}

TEST_F(CursorTest, DeletingTheLastRecordEndsALoop) {
  // Deleting some records while walking: each record is seen once.
  std::vector<int> seen;
  ds.First();
  while (!ds.Eof()) {
    seen.push_back(ds.FieldByName("COD_EMPL").AsInteger());
    // Delete brings the next record under the cursor, so a Next after it would skip one: deleting
    // 30 leads straight to 40. Deleting 50, the last, sets Eof; without that the loop would see 40
    // a second time.
    if (ds.FieldByName("COD_EMPR").AsInteger() == 2)
      ds.Delete();
    else
      ds.Next();
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(Codes(), (std::vector<int>{10, 20, 40}));
}

}  // namespace
}  // namespace quorix
