// Rows read without the cursor, row events, the client-side sort order and the order tree
// beneath them.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "data/row_order.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Runs the same random edits on a RowOrder and on a plain vector and compares them after each
// step, so a fault in the tree shows up at the step that caused it.
TEST(RowOrder, AgreesWithAPlainSequenceUnderRandomEdits) {
  // A fixed seed makes a failing run repeat exactly.
  std::mt19937 rng(7);
  RowOrder order;
  std::vector<RowOrder::Slot> model;
  std::vector<RowOrder::Slot> initial;
  // The starting slots are even, 0 to 598, and later ones count up through the odd numbers, so no
  // slot is ever in the order twice.
  for (RowOrder::Slot s = 0; s < 300; ++s) initial.push_back(s * 2);
  order.Assign(initial);
  model = initial;
  RowOrder::Slot next = 1;
  for (int step = 0; step < 4000; ++step) {
    const int op = static_cast<int>(rng() % 3);
    // An empty model forces an insert, since the other two branches take a remainder by its size.
    if (op == 0 || model.empty()) {
      // The extra 1 allows the position just past the end, which appends.
      const int at = static_cast<int>(rng() % (model.size() + 1));
      order.InsertAt(at, next);
      model.insert(model.begin() + at, next);
      next += 2;
    } else if (op == 1) {
      const size_t at = rng() % model.size();
      // Erase takes the slot itself, while InsertAt takes a position.
      order.Erase(model[at]);
      model.erase(model.begin() + static_cast<long>(at));
    } else {
      // Random positions, then a few steps forward and back from there (the walk At keeps).
      size_t at = rng() % model.size();
      ASSERT_EQ(order.At(static_cast<int>(at)), model[at]);
      ASSERT_EQ(order.PositionOf(model[at]), static_cast<int>(at));
      for (int k = 0; k < 5 && at + 1 < model.size(); ++k) {
        ++at;
        ASSERT_EQ(order.At(static_cast<int>(at)), model[at]);
      }
      // Up to eight steps back after at most five forward, so the walk can also pass its starting
      // point and reach position 0.
      for (int k = 0; k < 8 && at > 0; ++k) {
        --at;
        ASSERT_EQ(order.At(static_cast<int>(at)), model[at]);
      }
    }
    ASSERT_EQ(order.Size(), static_cast<int>(model.size()));
  }
  std::vector<RowOrder::Slot> walked;
  // A predicate that returns false throughout makes FindIf visit the whole order, with positions
  // counted from 0.
  order.FindIf([&](RowOrder::Slot s, int position) {
    EXPECT_EQ(position, static_cast<int>(walked.size()));
    walked.push_back(s);
    return false;
  });
  EXPECT_EQ(walked, model);
  // The inserted slots stay below 8001 (1 plus 2 for each of at most 4000 steps), so this one was
  // never used. An unknown slot gives -1 and a position past the end gives kNone.
  EXPECT_EQ(order.PositionOf(1000001), -1);
  EXPECT_EQ(order.At(static_cast<int>(model.size())), RowOrder::kNone);
}

TEST(RowOrder, SortedPositionPutsEqualSlotsAfterTheOnesThere) {
  RowOrder order;
  const std::vector<int> key = {5, 3, 5, 1, 5, 9};  // by slot
  auto less = [&](RowOrder::Slot a, RowOrder::Slot b) { return key[a] < key[b]; };
  // The position is asked for before the slot is in the order. Slots 0, 1 and 2 with keys 5, 3 and
  // 5 give 1, 0, 2; slot 3 with key 1 goes to the front, and slot 4 with key 5 goes behind 0 and
  // 2.
  for (RowOrder::Slot s = 0; s < key.size(); ++s) order.InsertAt(order.SortedPosition(s, less), s);
  std::vector<RowOrder::Slot> walked;
  order.FindIf([&](RowOrder::Slot s, int) {
    walked.push_back(s);
    return false;
  });
  EXPECT_EQ(walked, (std::vector<RowOrder::Slot>{3, 1, 0, 2, 4, 5}));
}

// COD_EMPL, NOM_EMPL, COD_EMPR, SAL_BASE.
DataPacket Staff() {
  DataPacket p;
  p.fields = {{"COD_EMPL", FieldType::Integer, 0, true, false},
              {"NOM_EMPL", FieldType::String, 30, false, false},
              {"COD_EMPR", FieldType::SmallInt, 0, false, false},
              {"SAL_BASE", FieldType::Float, 0, false, false}};
  p.keyFields = {"COD_EMPL"};
  // The rows hold a null salary (20), a null name (40), two equal salaries (10 and 40) and a name
  // that starts with a non-ASCII letter (50), which the sort cases below depend on.
  p.rows = {{10, "Luis", int16_t(1), 900.0},
            {20, "ana", int16_t(2), Variant::Null()},
            {30, "bea", int16_t(1), 1500.0},
            {40, Variant::Null(), int16_t(2), 900.0},
            {50, "Álvaro", int16_t(1), 700.0}};
  return p;
}

// Writes down every event a grid would hear, with the row count at that moment.
class RecordingLink : public IDataLink {
 public:
  // The link registers itself here and unregisters in its destructor, so the dataset must outlive
  // it.
  explicit RecordingLink(TDataSet& ds) : ds_(ds) { ds_.AddDataLink(this); }
  ~RecordingLink() override { ds_.RemoveDataLink(this); }
  void DataSetEvent(DataEvent event, TField*) override {
    static const char* names[] = {"state", "dataset", "scroll", "field"};
    // State changes are left out, which keeps the expected texts short. The table is indexed by
    // the enum, so its order has to follow DataEvent.
    if (event != DataEvent::StateChange) log_ << names[static_cast<int>(event)] << ' ';
  }
  void DataSetRowEvent(RowEvent event, int row) override {
    // A question mark means the row is about to come or go, a bare sign that it has, and ~ that it
    // changed in place. "+?1/5 +1/6" reads as row 1 announced with 5 rows, then present with 6.
    static const char* names[] = {"+?", "+", "-?", "-", "~"};
    log_ << names[static_cast<int>(event)] << row << '/' << ds_.RowCount() << ' ';
  }
  void DataSetDestroyed() override {}
  // Returns what was heard since the last call and empties the log; tests also call it just to
  // drop events of the preparation. The last space is cut off.
  std::string Take() {
    std::string s = log_.str();
    log_.str({});
    if (!s.empty()) s.pop_back();
    return s;
  }

 private:
  TDataSet& ds_;
  std::ostringstream log_;
};

class RowsTest : public ::testing::Test {
 protected:
  RowsTest() {
    auto calc = std::make_unique<TField>("DOBLE", FieldType::Float, 0, FieldKind::Calculated);
    ds.OnCalcFields = [](TDataSet& d) {
      d.FieldByName("DOBLE").SetAsFloat(d.FieldByName("SAL_BASE").AsFloat() * 2);
    };
    // The temporary packet lives until the loop ends, because the range is bound to a data member
    // of it.
    for (const FieldDef& f : Staff().fields)
      ds.AddField(std::make_unique<TField>(f.name, f.type, f.size));
    ds.AddField(std::move(calc));
    auto company = std::make_unique<TField>("NOM_EMPR", FieldType::String, 20, FieldKind::Lookup);
    company->LookupDataSet = &companies;
    company->KeyFields = "COD_EMPR";
    company->LookupKeyFields = "COD_EMPR";
    company->LookupResultField = "NOM_EMPR";
    ds.AddField(std::move(company));
    DataPacket c;
    c.fields = {{"COD_EMPR", FieldType::SmallInt, 0, false, false},
                {"NOM_EMPR", FieldType::String, 20, false, false}};
    c.rows = {{int16_t(1), "Norte"}, {int16_t(2), "Sur"}};
    // Filled before ds opens, so the lookup finds its companies from the first read.
    companies.SetData(c);
    ds.SetData(Staff());
  }
  // Reads through RowText by row number, so the cursor stays where it is and an unposted row shows
  // its buffer.
  std::vector<std::string> Column(const std::string& name) {
    std::vector<std::string> out;
    const TField& f = ds.FieldByName(name);
    for (int r = 0; r < ds.RowCount(); ++r) out.push_back(ds.RowText(r, f));
    return out;
  }
  using Codes = std::vector<std::string>;
  // Declared before ds, hence destroyed after it: the lookup field in ds points here.
  TClientDataSet companies{"QryEmpresas"};
  TClientDataSet ds{"QryEmpleados"};
};

TEST_F(RowsTest, AnyRowIsReadWithoutMovingTheCursorOrScrolling) {
  int scrolls = 0;
  ds.BeforeScroll = ds.AfterScroll = [&](TDataSet&) { ++scrolls; };
  RecordingLink link(ds);
  ds.SetRecNo(2);
  // SetRecNo itself scrolls, so the counter and the log are cleared before the reads that must
  // stay silent.
  scrolls = 0;
  link.Take();
  const TField& sal = ds.FieldByName("SAL_BASE");
  ds.FieldByName("SAL_BASE").DisplayFormat = "#,##0.00";
  EXPECT_EQ(ds.RowCount(), 5);
  // Rows count from 0 and RecNo from 1: row 2 is the third record, 30.
  EXPECT_EQ(ds.RowText(2, sal), "1,500.00");
  EXPECT_EQ(ds.RowValue(1, sal).Type(), VarType::Null);
  EXPECT_EQ(ds.RowText(1, sal), "");
  // Calculated and lookup fields are worked out for the row asked for, not for the current one:
  // row 4 has 700, so DOBLE is 1400.
  EXPECT_EQ(ds.RowValue(4, ds.FieldByName("DOBLE")).AsDouble(), 1400.0);
  EXPECT_EQ(Column("NOM_EMPR"), (Codes{"Norte", "Sur", "Norte", "Sur", "Norte"}));
  EXPECT_EQ(ds.RowBookmark(3), ds.RowBookmark(3));
  EXPECT_EQ(ds.RowOfBookmark(ds.RowBookmark(3)), 3);
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.ActiveRow(), 1);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(link.Take(), "");
  // Five rows make 4 the last valid number. A field that belongs to another dataset is refused as
  // well.
  EXPECT_THROW(ds.RowValue(5, sal), DatabaseError);
  EXPECT_THROW(ds.RowValue(0, companies.FieldByName("NOM_EMPR")), DatabaseError);
}

TEST_F(RowsTest, TheRowsBeingEditedAndInsertedReadTheirBuffers) {
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NOM_EMPL").SetAsString("Ana María");
  EXPECT_EQ(Column("NOM_EMPL"), (Codes{"Luis", "Ana María", "bea", "", "Álvaro"}));
  ds.Cancel();
  ds.SetRecNo(3);
  ds.Insert();
  ds.FieldByName("NOM_EMPL").SetAsString("nuevo");
  EXPECT_EQ(ds.InsertRow(), 2);
  EXPECT_EQ(ds.ActiveRow(), 2);
  // RowCount includes the row being inserted, while RecordCount counts posted records.
  EXPECT_EQ(ds.RowCount(), 6);
  EXPECT_EQ(ds.RecordCount(), 5);
  EXPECT_EQ(Column("NOM_EMPL"), (Codes{"Luis", "ana", "nuevo", "bea", "", "Álvaro"}));
  // An unposted row has no bookmark and gives 0. The rows after it still convert both ways, with
  // the extra row counted in.
  EXPECT_EQ(ds.RowBookmark(2), 0u);
  EXPECT_EQ(ds.RowOfBookmark(ds.RowBookmark(3)), 3);
  ds.Cancel();
  // Cancelling takes the pending row away, and -1 says there is none.
  EXPECT_EQ(ds.InsertRow(), -1);
  EXPECT_EQ(ds.RowCount(), 5);
}

TEST_F(RowsTest, LinksHearEachRowComeGoAndChange) {
  RecordingLink link(ds);
  ds.SetRecNo(2);
  link.Take();
  ds.Insert();  // before row 1
  EXPECT_EQ(link.Take(), "+?1/5 +1/6");
  ds.FieldByName("COD_EMPL").SetAsInteger(15);
  EXPECT_EQ(link.Take(), "field");
  // The row was announced when the insert began, so the post reports a change in place and the
  // count stays at 6.
  ds.Post();  // stays in its row
  EXPECT_EQ(link.Take(), "~1/6");
  ds.Append();
  EXPECT_EQ(link.Take(), "+?6/6 +6/7");
  ds.Cancel();
  EXPECT_EQ(link.Take(), "-?6/7 -6/6");
  ds.SetRecNo(3);
  link.Take();
  ds.Delete();
  EXPECT_EQ(link.Take(), "-?2/6 -2/5");
  ds.Edit();
  ds.FieldByName("NOM_EMPL").SetAsString("Beatriz");
  // Giving up an edit also reports the row as changed, since the text on show has to go back.
  ds.Cancel();
  EXPECT_EQ(link.Take(), "field ~2/5");
  // Whole-dataset changes: filter, sort, close, open.
  ds.SetFilter("COD_EMPR = 1");
  // The cursor is on 30, which goes from row 2 to row 1 among the visible 10, 30 and 50. The
  // descending sort then gives 50, 30, 10; the record keeps row 1 and no scroll is heard.
  ds.SetFiltered(true);
  EXPECT_EQ(link.Take(), "dataset scroll");
  ds.SetSortOrder({{"COD_EMPL", true}});
  EXPECT_EQ(link.Take(), "dataset");
  ds.Close();
  EXPECT_EQ(link.Take(), "dataset");
}

TEST_F(RowsTest, ARecordThatMovesOrHidesIsRemovedAndInsertedAgain) {
  ds.SetFilter("COD_EMPR = 1");
  ds.SetFiltered(true);
  ds.SetSortOrder({{"SAL_BASE"}});  // 50 (700), 10 (900), 30 (1500)
  RecordingLink link(ds);
  ds.First();
  link.Take();
  ds.Edit();
  ds.FieldByName("SAL_BASE").SetAsFloat(1000.0);
  link.Take();
  // Raising 700 to 1000 moves the record past 900. It leaves row 0, and its new row is counted
  // among the two that remain: after 10 and before 30, so row 1. The cursor goes with it to RecNo
  // 2.
  ds.Post();  // 10, 50, 30
  EXPECT_EQ(link.Take(), "-?0/3 -0/2 +?1/2 +1/3");
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 50);
  ds.Edit();
  ds.FieldByName("COD_EMPR").SetAsInteger(2);
  link.Take();
  ds.Post();  // filtered out
  EXPECT_EQ(link.Take(), "-?1/3 -1/2");
  EXPECT_EQ(ds.RecordCount(), 2);
  // With 50 hidden the cursor is on 30 at row 1, so the new row opens there. On Post its salary of
  // 100 sorts it before 10, to row 0.
  ds.Insert();
  ds.FieldByName("COD_EMPL").SetAsInteger(60);
  ds.FieldByName("COD_EMPR").SetAsInteger(1);
  ds.FieldByName("SAL_BASE").SetAsFloat(100.0);
  link.Take();
  ds.Post();  // inserted at row 1, sorted to row 0
  EXPECT_EQ(link.Take(), "-?1/3 -1/2 +?0/2 +0/3");
  EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(RowsTest, UndoingChangesPutsTheRowsBack) {
  RecordingLink link(ds);
  ds.SetRecNo(2);
  ds.Delete();
  ds.SetRecNo(1);
  ds.Edit();
  ds.FieldByName("NOM_EMPL").SetAsString("LUIS");
  ds.Post();
  link.Take();
  // Undoing everything is reported as one change of the whole dataset, not row by row; the deleted
  // record returns to its old place.
  ds.CancelUpdates();
  EXPECT_EQ(link.Take(), "dataset");
  EXPECT_EQ(Column("NOM_EMPL"), (Codes{"Luis", "ana", "bea", "", "Álvaro"}));
  ds.SetRecNo(4);
  ds.Delete();
  link.Take();
  ds.SetRecNo(1);
  link.Take();
  const TBookmark first = ds.GetBookmark();
  // The null name was deleted above, so RecNo 4 is now 50.
  ds.SetRecNo(4);  // Álvaro
  ds.Edit();
  ds.FieldByName("NOM_EMPL").SetAsString("Alvaro");
  ds.Post();
  link.Take();
  // Takes back the change of the current record alone. The earlier deletion stays pending, hence a
  // ChangeCount of 1 and still four rows.
  ds.RevertRecord();
  EXPECT_EQ(link.Take(), "~3/4");
  EXPECT_EQ(ds.ChangeCount(), 1);
  ds.CancelUpdates();
  EXPECT_EQ(Column("NOM_EMPL"), (Codes{"Luis", "ana", "bea", "", "Álvaro"}));
  // The bookmark was taken before the undo and must still lead to its record.
  EXPECT_TRUE(ds.BookmarkValid(first));
}

struct SortCase {
  // Becomes part of the test name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  // In each key the first flag sorts descending and the second ignores case; both are false when
  // left out. An empty list means the natural order.
  std::vector<SortField> order;
  std::vector<int> codes;
};

class SortOrderTest : public RowsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrderTest, SortsStablyWithNullsFirst) {
  ds.SetSortOrder(GetParam().order);
  std::vector<int> codes;
  for (int r = 0; r < ds.RowCount(); ++r)
    codes.push_back(ds.RowValue(r, ds.FieldByName("COD_EMPL")).AsInteger());
  EXPECT_EQ(codes, GetParam().codes);
}

// Nulls lead in both directions: 20 is first by salary ascending and descending. Equal keys keep
// the natural order even when descending, so 10 stays before 40 at 900. DOBLE differs from
// SAL_BASE for 20, since the null salary is calculated as 0 and so ends last. By bytes "Luis"
// precedes "ana" because capitals come first; without case it follows "bea". "Álvaro" follows both
// ways, as its first byte is above the ASCII letters.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortOrderTest,
    ::testing::Values(
        SortCase{"None", {}, {10, 20, 30, 40, 50}},
        SortCase{"SalaryAscending", {{"SAL_BASE"}}, {20, 50, 10, 40, 30}},
        SortCase{"SalaryDescending", {{"SAL_BASE", true}}, {20, 30, 10, 40, 50}},
        SortCase{"CompanyThenSalaryDescending",
                 {{"COD_EMPR"}, {"SAL_BASE", true}},
                 {30, 10, 50, 20, 40}},
        SortCase{"NameByBytes", {{"NOM_EMPL"}}, {40, 10, 20, 30, 50}},
        SortCase{"NameWithoutCase", {{"NOM_EMPL", false, true}}, {40, 20, 30, 10, 50}},
        SortCase{"NameWithoutCaseDescending", {{"nom_empl", true, true}}, {40, 50, 10, 30, 20}},
        SortCase{"Calculated", {{"DOBLE", true}}, {30, 10, 40, 50, 20}},
        SortCase{"Lookup", {{"NOM_EMPR", true}, {"COD_EMPL", true}}, {40, 20, 50, 30, 10}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(SortOrder, LongSharedPrefixesNegativeNumbersAndMixedKindsSortByValue) {
  DataPacket p;
  // VALOR has no fixed type, so one column can hold integers, doubles and texts.
  p.fields = {{"NOMBRE", FieldType::String, 40, false, false},
              {"VALOR", FieldType::Unknown, 0, false, false}};
  // The names share their first 32 bytes apart from the case of the G, so a sort that compared
  // just a short prefix would take them for equal.
  p.rows = {{"Gerencia regional de operaciones B", -2.5},
            {"Gerencia regional de operaciones A", 0.0},
            {"Gerencia regional de operaciones", -1e300},
            {"gerencia regional de operaciones C", Variant::Null()},
            {"Gerencia regional de operaciones A", -0.0},
            {"Gerencia regional de operaciones\xC3\x81", 7}};
  TClientDataSet ds;
  ds.SetData(p);
  // Sorts, then joins the column with a bar after each row; a null shows as nothing before its
  // bar.
  auto order = [&](std::vector<SortField> keys, const char* field) {
    ds.SetSortOrder(std::move(keys));
    std::string out;
    for (int r = 0; r < ds.RowCount(); ++r) out += ds.RowText(r, ds.FieldByName(field)) + "|";
    return out;
  };
  EXPECT_EQ(order({{"NOMBRE"}}, "VALOR"), "-1E300|0|0|-2.5|7||");
  EXPECT_EQ(order({{"NOMBRE", true, true}}, "VALOR"), "7||-2.5|0|0|-1E300|");
  // Negative numbers sort by value, with -1e300 before -2.5, and -0.0 equals 0.0, so those two
  // keep their natural order.
  EXPECT_EQ(order({{"VALOR"}}, "VALOR"), "|-1E300|-2.5|0|0|7|");
  EXPECT_EQ(order({{"VALOR", true}}, "VALOR"), "|7|0|0|-2.5|-1E300|");
  // A column of texts and numbers compares as the values do, without prefixes.
  ds.Close();
  // The text "10" compares with 9 as a number, so "a" comes before "b"; as plain texts "10" would
  // come first. "x" follows both.
  p.rows = {{"b", "10"}, {"a", 9}, {"c", "x"}};
  ds.SetData(p);
  EXPECT_EQ(order({{"VALOR"}}, "NOMBRE"), "a|b|c|");
}

TEST(SortOrder, EqualKeysKeepTheNaturalOrderAndWholeValuesDecideTheRest) {
  DataPacket p;
  p.fields = {{"CODIGO", FieldType::Integer, 0, false, false},
              {"CLAVE", FieldType::String, 20, false, false},
              {"GRANDE", FieldType::LargeInt, 0, false, false}};
  const int64_t big = int64_t{1} << 53;  // big and big + 1 are one double
  // The length given for record 4 keeps the 0 byte and the z after it. A comparison that stopped
  // at the 0 byte would take the key for a plain "A".
  p.rows = {{1, "B", Variant(big + 1)},
            {2, "A", Variant(big)},
            {3, "B", Variant(big + 1)},
            {4, std::string("A\0z", 3), Variant(big)},
            {5, "A", Variant(big + 1)}};
  TClientDataSet ds;
  ds.SetData(p);
  // A record inserted first in the natural order, after the others in the store.
  ds.First();
  // The natural order becomes 6, 1, 2, 3, 4, 5. Breaking ties by place in the store would put 6
  // after 3 for the key "B"; the natural order puts it before 1.
  ds.Insert();
  ds.FieldByName("CODIGO").SetValue(Variant(6));
  ds.FieldByName("CLAVE").SetValue(Variant("B"));
  ds.FieldByName("GRANDE").SetValue(Variant(big));
  ds.Post();
  auto codes = [&](std::vector<SortField> keys) {
    ds.SetSortOrder(std::move(keys));
    std::string out;
    for (int r = 0; r < ds.RowCount(); ++r) out += ds.RowText(r, ds.FieldByName("CODIGO")) + " ";
    return out;
  };
  EXPECT_EQ(codes({{"CLAVE"}}), "2 5 4 6 1 3 ");
  EXPECT_EQ(codes({{"CLAVE", true}}), "6 1 3 4 2 5 ");
  // As doubles all six would tie and stay in natural order. Compared as whole integers, 6, 2 and 4
  // come before 1, 3 and 5.
  EXPECT_EQ(codes({{"GRANDE"}}), "6 2 4 1 3 5 ");
  ds.Close();
  p.rows.erase(p.rows.begin() + 3);  // without the text that holds a 0 byte
  // The packet never received record 6, so this load holds 1, 2, 3 and 5.
  ds.SetData(p);
  EXPECT_EQ(codes({{"CLAVE"}}), "2 5 1 3 ");
  EXPECT_EQ(codes({{"CLAVE", false, true}}), "2 5 1 3 ");
}

TEST(LookupFields, EachRecordGetsTheValueOfItsOwnKey) {
  // Keys that repeat, a Null key and two doubles that differ only in the last bit.
  const double nearOne = 1.0000000000000002;
  DataPacket rates;
  rates.fields = {{"TASA", FieldType::Float, 0, false, false},
                  {"NOMBRE", FieldType::String, 10, false, false}};
  rates.rows = {{1.0, "uno"}, {nearOne, "casi"}, {2.0, "dos"}};
  TClientDataSet lookup;
  lookup.SetData(rates);
  TClientDataSet ds;
  ds.AddField(std::make_unique<TField>("TASA", FieldType::Float));
  auto name = std::make_unique<TField>("NOMBRE", FieldType::String, 10, FieldKind::Lookup);
  name->LookupDataSet = &lookup;
  name->KeyFields = name->LookupKeyFields = "TASA";
  name->LookupResultField = "NOMBRE";
  ds.AddField(std::move(name));
  DataPacket p;
  p.fields = {{"TASA", FieldType::Float, 0, false, false}};
  // 2.0 and 1.0 come back after other keys, so a value kept from an earlier row must not leak into
  // the next. The null and 3.0 have no partner and give an empty text.
  p.rows = {{2.0}, {1.0}, {nearOne}, {Variant::Null()}, {2.0}, {3.0}, {1.0}};
  ds.SetData(p);
  std::string names;
  for (int r = 0; r < ds.RowCount(); ++r) names += ds.RowText(r, ds.FieldByName("NOMBRE")) + "|";
  EXPECT_EQ(names, "dos|uno|casi||dos||uno|");
}

TEST_F(RowsTest, SwitchingTheSortKeepsTheCursorAndBookmarks) {
  ds.SetRecNo(3);  // 30
  const TBookmark mark = ds.GetBookmark();
  ds.SetSortOrder({{"NOM_EMPL", true}});
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 30);
  EXPECT_EQ(ds.RecNo(), 3);  // (null), Álvaro, bea, ana, Luis
  ds.Last();
  ds.GotoBookmark(mark);
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 30);
  // On an open dataset an unknown field is refused, and the sort by name stays in force.
  EXPECT_THROW(ds.SetSortOrder({{"NO_SUCH"}}), DatabaseError);
  EXPECT_EQ(ds.SortOrder().size(), 1u);
  // An insert under a sort goes where the sort puts it; without the sort it stands where it
  // was inserted.
  ds.First();
  ds.Next();  // Álvaro
  ds.Insert();
  ds.FieldByName("COD_EMPL").SetAsInteger(25);
  // The record was inserted before 50, so naturally it follows 40. Both names are null and tie,
  // which gives 40 first and 25 at RecNo 2.
  ds.Post();  // a null name, after the other one
  EXPECT_EQ(ds.RecNo(), 2);
  ds.SetSortOrder({});
  std::vector<int> codes;
  for (ds.First(); !ds.Eof(); ds.Next()) codes.push_back(ds.FieldByName("COD_EMPL").AsInteger());
  EXPECT_EQ(codes, (std::vector<int>{10, 20, 30, 40, 25, 50}));
}

TEST_F(RowsTest, TheSortOrderOutlivesAReopenAndDropsFieldsThatAreGone) {
  ds.SetSortOrder({{"SAL_BASE", true}, {"NOM_EMPL"}});
  ds.Close();
  ds.SetData(Staff());
  // The null salary of 20 leads the descending sort, which shows that the order was applied to the
  // new data.
  EXPECT_EQ(ds.RowValue(0, ds.FieldByName("COD_EMPL")).AsInteger(), 20);
  EXPECT_EQ(ds.SortOrder().size(), 2u);
  TClientDataSet plain;
  // While closed there are no fields to check against, so GONE is accepted here and dropped when
  // the data arrives.
  plain.SetSortOrder({{"NOM_EMPL"}, {"GONE"}});
  plain.SetData(Staff());
  EXPECT_EQ(plain.SortOrder(), (std::vector<SortField>{{"NOM_EMPL"}}));
  EXPECT_EQ(plain.RowValue(0, plain.FieldByName("COD_EMPL")).AsInteger(), 40);
}

TEST_F(RowsTest, LocatingAndDeletingUnderASortAndFilterStayConsistent) {
  ds.SetSortOrder({{"NOM_EMPL", false, true}});
  ds.SetFilter("COD_EMPL <> 40");
  ds.SetFiltered(true);
  ASSERT_TRUE(ds.Locate("COD_EMPL", 30));
  EXPECT_EQ(ds.RecNo(), 2);  // ana, bea, Luis, Álvaro
  // The successor comes from the sorted, filtered view: after "bea" stands "Luis", record 10,
  // whereas in natural order it would be 40, which is hidden.
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 10);
  // No Next in the loop, because each Delete brings up the following record. The hidden 40 is not
  // touched and reappears when the filter goes off.
  for (ds.First(); !ds.Eof();) ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 0);
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("COD_EMPL").AsInteger(), 40);
}

}  // namespace
}  // namespace quorix
