// The ancestor form's value services, the shared component registry and the export detail list.

#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "framework/ancestor/ancestor_services.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/ancestor/linked_libraries.h"
#include "framework/ancestor/list_components.h"
#include "framework/language/lng_defi.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Tests a set of small helpers: cutting text between markers, reading an array element with a
// default, centring, the component registry, the list of datasets to export and the listing of
// loaded libraries. The first two run over tables of cases. The export list lives in the state
// returned by LibraryShared(), so its fixture drops it after each test, while the registry tests
// build their own objects.
struct CopyCase {
  const char* s;
  const char* a;
  const char* b;
  bool includeAB;
  const char* expected;
};

class CopyFromToTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyFromToTest, CutsBetweenTheMarkers) {
  const CopyCase& c = GetParam();
  EXPECT_EQ(CopyFromTo(c.s, c.a, c.b, c.includeAB), c.expected);
}

// "[BOF]" as the first marker and "[EOF]" as the second stand for the ends of the text and are not
// searched for: cutting "[BOF]x" from "[BOF]" to "x" gives "[BOF]". They add nothing to the result
// even when the markers are included. A marker that is missing, or a pair in the wrong order,
// gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFromToTest,
    ::testing::Values(CopyCase{"hola mundo", "[BOF]", "[EOF]", false, "hola mundo"},
                      CopyCase{"hola mundo", "[BOF]", "[EOF]", true, "hola mundo"},
                      CopyCase{"a<b>c", "<", ">", false, "b"},
                      CopyCase{"a<b>c", "<", ">", true, "<b>"},
                      CopyCase{"clave=valor;resto", "=", ";", false, "valor"},
                      CopyCase{"[BOF]x", "[BOF]", "x", false, "[BOF]"},
                      CopyCase{"año=ñandú;", "=", "[EOF]", false, "ñandú;"},
                      CopyCase{"abc", "[BOF]", "c", true, "abc"},
                      CopyCase{"a<b", "<", ">", false, ""}, CopyCase{"a>b<c", "<", ">", false, ""},
                      CopyCase{"", "[BOF]", "[EOF]", false, ""}));

// `name` becomes part of the test's name through the lambda after the table, so it must be unique
// there and hold only letters, digits or underscores.
struct ValCase {
  const char* name;
  Variant value;
  int index;
  Variant defaultValue;
  Variant expected;
};

class ValOfVarArrayTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValOfVarArrayTest, GivesTheElementOrTheDefault) {
  const ValCase& c = GetParam();
  EXPECT_EQ(ValOfVarArray(c.value, c.index, c.defaultValue), c.expected);
}

// A null or empty element counts as missing and gives the default, but 0 is a value and is kept.
// An empty default comes back as Null.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValOfVarArrayTest,
    ::testing::Values(
        ValCase{"element", VarArrayOf({Variant(1), Variant("b")}), 1, Variant("x"), Variant("b")},
        ValCase{"beyond", VarArrayOf({Variant(1)}), 3, Variant("x"), Variant("x")},
        ValCase{"negative", VarArrayOf({Variant(1)}), -1, Variant(7), Variant(7)},
        ValCase{"nullElement", VarArrayOf({Variant::Null()}), 0, Variant(7), Variant(7)},
        ValCase{"emptyElement", VarArrayOf({Variant()}), 0, Variant(), Variant::Null()},
        ValCase{"notArray", Variant(5), 0, Variant(7), Variant(7)},
        ValCase{"emptyDefault", Variant(5), 0, Variant(), Variant::Null()},
        ValCase{"nullDefault", Variant(), 0, Variant::Null(), Variant::Null()},
        ValCase{"zeroIsAValue", VarArrayOf({Variant(0)}), 0, Variant(7), Variant(0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CenteredOffset, RoundsEachHalfTowardsZero) {
  // Each size is halved before subtracting: 263 - 50 = 213.
  EXPECT_EQ(CenteredOffset(527, 100), 213);
  EXPECT_EQ(CenteredOffset(101, 51), 25);
  // A second size larger than the first gives a negative offset, 25 - 50 = -25; it is not held at
  // zero.
  EXPECT_EQ(CenteredOffset(50, 101), -25);
}

// A component that fails while it is freed, and records the order of destruction.
class FailingComponent : public TComponent {
 public:
  FailingComponent(std::string name, std::vector<std::string>& freed, bool fail)
      : TComponent(std::move(name)), freed_(freed), fail_(fail) {}
  // The failure is raised here because an exception leaving a destructor would end the program.
  void Release() override {
    if (fail_) throw Error("no se pudo liberar");
  }
  ~FailingComponent() override { freed_.push_back(Name()); }

 private:
  // A reference to the test's vector, which must therefore outlive the component.
  std::vector<std::string>& freed_;
  bool fail_;
};

TEST(ListComponents, FindsTheFirstEntryOfANameInAnyCaseSkippingEmptySlots) {
  TQListComponents registry;
  // The empty slot takes index 0, so the first component sits at index 1.
  registry.AddSlot();
  // Kept by reference so that the lookup can be checked by address; the next entry has the same
  // name in another case and would pass a check by name.
  TComponent& first = registry.Register(std::make_unique<TQLngDefi>("QLngDefiQuorix"));
  registry.Register(std::make_unique<TComponent>("qlngdefiquorix"));
  registry.Register(std::make_unique<TComponent>("MnuParametros"));
  EXPECT_EQ(registry.ItemByName("  qlngDEFIquorix "), &first);
  EXPECT_EQ(registry.ItemByName("Nada"), nullptr);
  EXPECT_TRUE(registry.ItemIs<TQLngDefi>(" QLNGDEFIQUORIX"));
  EXPECT_TRUE(registry.ItemIs<TComponent>("mnuparametros"));
  EXPECT_FALSE(registry.ItemIs<TQLngDefi>("MnuParametros"));
  EXPECT_FALSE(registry.ItemIs<TComponent>(0));  // the empty slot
  EXPECT_TRUE(registry.ItemIs<TQLngDefi>(1));
  // An index past the end answers false and does not throw.
  EXPECT_FALSE(registry.ItemIs<TComponent>(9));
  EXPECT_EQ(registry.Items(registry.Add())->Name(), "");
}

TEST(ListComponents, FreesInReverseOrderAndGoesOnAfterAFailure) {
  // Declared outside the block so that it still exists when the registry, destroyed at the closing
  // brace, frees its components.
  std::vector<std::string> freed;
  {
    TQListComponents registry;
    registry.Register(std::make_unique<FailingComponent>("A", freed, false));
    registry.AddSlot();
    registry.Register(std::make_unique<FailingComponent>("B", freed, true));
    registry.Register(std::make_unique<FailingComponent>("C", freed, false));
  }
  // B is recorded although its Release threw, and A is still freed after it; the empty slot
  // between them is passed over.
  EXPECT_EQ(freed, (std::vector<std::string>{"C", "B", "A"}));
}

class ExportListTest : public ::testing::Test {
 protected:
  // The shared state outlives a single test, and the first test below expects to find no list at
  // all.
  void TearDown() override { LibraryShared().exportList.reset(); }
};

TEST_F(ExportListTest, RegistersADatasetOnceWithItsTrimmedTitleAndStatement) {
  TClientDataSet detail("QryDetalle");
  detail.SetCommandText("  SELECT * FROM NM_CONTR  ");
  ExportarConDetalle_Eliminar(&detail);  // nothing registered yet: nothing happens
  EXPECT_EQ(LibraryShared().exportList, nullptr);
  int called = 0;
  ExportarConDetalle_Agregar(&detail, "  Contratos ", [&](TQDatasetToExportItem&) { ++called; });
  // The dataset is already registered, so this adds nothing and the first title stays.
  ExportarConDetalle_Agregar(&detail, "Otra vez");
  // Can be taken only now: the list is created by the first registration, and the pointer was null
  // before it.
  TQDatasetToExportList& list = *LibraryShared().exportList;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Titulo(), "Contratos");
  EXPECT_EQ(list.Items(0).SQLInicial(), "SELECT * FROM NM_CONTR");
  // Called by hand to show that the callback given at registration was kept.
  list.Items(0).OnBeforeExport(list.Items(0));
  EXPECT_EQ(called, 1);

  TClientDataSet other("QryOtro");
  ExportarConDetalle_Eliminar(&other);
  EXPECT_EQ(list.Count(), 1);
  ExportarConDetalle_Eliminar(&detail);
  // Removing the last item empties the list but leaves it in place, so `list` is still valid.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(&detail), -1);
}

TEST_F(ExportListTest, TitulosPutsTheNonBlankExtraTitlesFirst) {
  TClientDataSet a, b;
  TQDatasetToExportList list;
  list.Add(&a, "Contratos");
  list.Add(&b, "Novedades");
  // The blank title is dropped and the other one is trimmed before the registered titles follow.
  EXPECT_EQ(list.Titulos({"   ", "  Exportación estándar "}),
            (std::vector<std::string>{"Exportación estándar", "Contratos", "Novedades"}));
  // Returns the position of the existing entry, 0, in place of adding a second one.
  EXPECT_EQ(list.Add(&a, "Repetido"), 0);
  EXPECT_EQ(list.Count(), 2);
}

TEST(LinkedLibraries, ListsTheLoadedLibrariesWithPathsAndVersions) {
  const std::vector<LinkedLibrary> libraries = LoadedLibraries();
  const auto libc = std::find_if(libraries.begin(), libraries.end(), [](const LinkedLibrary& l) {
    // Matches the start only, since the name usually carries a version suffix, as in libc.so.6.
    return l.name.rfind("libc.so", 0) == 0;
  });
  // Stops the test here on failure, because the next line dereferences the iterator.
  ASSERT_NE(libc, libraries.end());
  EXPECT_EQ(libc->path.front(), '/');
  EXPECT_EQ(LibraryVersion("libz.so.1.2.13"), "1.2.13");
  EXPECT_EQ(LibraryVersion("libQZelmi.so"), "");
}

}  // namespace
}  // namespace quorix
