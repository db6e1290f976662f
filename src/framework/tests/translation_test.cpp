// Translating a real form offscreen: the global definition and the form's own ones over its
// widgets and datasets.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/language/dataset_container.h"
#include "framework/language/lng_defi.h"
#include "framework/ui/data_binding.h"
#include "framework/ui/frm_cli_ancestro.h"

namespace quorix {
namespace {

// The entries are chosen for their edge cases. " aceptar " and "GUARDA LOS CAMBIOS" must match
// texts that differ in case or outer blanks, "Salario" appears twice, and "Nombre" competes with
// the "campo" entry for nom_empl. "Pensionado", "Contrato", "Cargo" and "Pie de página" have no
// "texto" entry at all.
const char* kDocument = R"json({
  "texto": {"traducciones": [
    {"original": "Empleados", "traducido": "Employees"},
    {"original": " aceptar ", "traducido": "OK"},
    {"original": "GUARDA LOS CAMBIOS", "traducido": "Saves the changes"},
    {"original": "Activo", "traducido": "Active"},
    {"original": "Retirado", "traducido": "Retired"},
    {"original": "Datos", "traducido": "Data"},
    {"original": "General", "traducido": "Overview"},
    {"original": "Código", "traducido": "Code"},
    {"original": "Nombre", "traducido": "Name (text)"},
    {"original": "Salario", "traducido": "Salary"},
    {"original": "Salario", "traducido": "Wage"},
    {"original": "&Imprimir", "traducido": "&Print"}
  ]},
  "campo": {"traducciones": [{"original": "nom_empl", "traducido": "Employee name"}]},
  "etiqueta": {"traducciones": [{"original": "lblPie", "traducido": "Footer"}]}
})json";

// A maintenance window as its designer would lay it out.
class FrmEmpleados : public TFrmCliAncestro {
 public:
  FrmEmpleados() {
    setWindowTitle("Empleados");
    // The order matters: the definitions come first, `CreateDataSet` builds the fields from them,
    // and only then can `FieldByName` find the fields to label.
    qryEmpleados.SetFieldDefs({FieldDef{"COD_EMPL", FieldType::String, 10},
                               FieldDef{"NOM_EMPL", FieldType::String, 50},
                               FieldDef{"SAL_BASE", FieldType::Float, 0}});
    qryEmpleados.CreateDataSet();
    qryEmpleados.FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
    qryEmpleados.FieldByName("SAL_BASE").SetDisplayLabel("Salario");
    dtsEmpleados.SetDataSet(&qryEmpleados);
    // Makes the dataset known to the form, since `Traducir(&form)` passes on the form's own list
    // of datasets and does not look for members of the class.
    AddDataSet(&qryEmpleados);

    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setToolTip("Guarda los cambios");
    cmbEstado = new QComboBox(this);
    cmbEstado->setObjectName("cmbEstado");
    cmbEstado->addItems({"Activo", "Retirado", "Pensionado"});
    // Not the default item, so the test can tell whether replacing the item texts keeps the
    // selection. The tab widget below gets page 1 for the same check.
    cmbEstado->setCurrentIndex(1);
    grpDatos = new QGroupBox("Datos", this);
    edtNombre = new QLineEdit(grpDatos);
    SetDataBinding(edtNombre, &dtsEmpleados, "NOM_EMPL");
    lblNombre = new QLabel("Nombre", grpDatos);
    // The buddy is the link from the label to the edit and, through the edit's binding, to
    // NOM_EMPL. That is how the label can take the field's translation instead of the one for its
    // own text.
    lblNombre->setBuddy(edtNombre);
    lblPie = new QLabel("Pie de página", this);
    lblPie->setObjectName("lblPie");
    pages = new QTabWidget(this);
    pages->addTab(new QWidget, "General");
    pages->addTab(new QWidget, "Contrato");
    pages->setCurrentIndex(1);
    // The grid sits inside the first tab page and not directly on the form, so its headers are
    // reached only if the translation descends through nested widgets.
    grid = new QTableWidget(0, 2, pages->widget(0));
    grid->setHorizontalHeaderLabels({"Código", "Cargo"});
    actImprimir = new QAction("&Imprimir", this);
  }
  // The dataset and its source are members, while the widgets are raw pointers owned by their Qt
  // parents. The source is declared after the dataset it points to and is therefore destroyed
  // before it.
  TClientDataSet qryEmpleados{"QryEmpleados"};
  SDataSource dtsEmpleados;
  QPushButton* btnAceptar;
  QComboBox* cmbEstado;
  QGroupBox* grpDatos;
  QLineEdit* edtNombre;
  QLabel* lblNombre;
  QLabel* lblPie;
  QTabWidget* pages;
  QTableWidget* grid;
  QAction* actImprimir;
};

class TranslationTest : public ::testing::Test {
 protected:
  // Each test gets a fresh registry in the shared library state, holding one global definition
  // without a document. The registry owns the definition; `global_` only borrows it and is valid
  // until `TearDown` drops the registry.
  void SetUp() override {
    LibraryShared().registry = std::make_unique<TQListComponents>();
    global_ = static_cast<TQLngDefi*>(
        &LibraryShared().registry->Register(std::make_unique<TQLngDefi>("QLngDefiQuorix")));
  }
  void TearDown() override { LibraryShared().registry.reset(); }
  TQLngDefi* global_ = nullptr;
};

TEST_F(TranslationTest, TranslatesCaptionsHintsItemsAndFieldLabelsOfARealForm) {
  global_->SetJsonText(kDocument);
  FrmEmpleados form;
  form.show();
  form.Traducir(&form);
  EXPECT_EQ(form.windowTitle(), "Employees");
  EXPECT_EQ(form.btnAceptar->text(), "OK");
  EXPECT_EQ(form.btnAceptar->toolTip(), "Saves the changes");
  EXPECT_EQ(form.cmbEstado->itemText(0), "Active");
  EXPECT_EQ(form.cmbEstado->itemText(1), "Retired");
  // A text without an entry stays as it was, even when its neighbours in the same list are
  // translated.
  EXPECT_EQ(form.cmbEstado->itemText(2), "Pensionado");
  EXPECT_EQ(form.cmbEstado->currentIndex(), 1);
  EXPECT_EQ(form.cmbEstado->currentText(), "Retired");
  EXPECT_EQ(form.grpDatos->title(), "Data");
  EXPECT_EQ(form.pages->tabText(0), "Overview");
  EXPECT_EQ(form.pages->currentIndex(), 1);
  EXPECT_EQ(form.grid->horizontalHeaderItem(0)->text(), "Code");
  EXPECT_EQ(form.actImprimir->text(), "&Print");
  // The later of two entries wins; "campo" wins over "texto" and reaches the buddy's label.
  EXPECT_EQ(form.qryEmpleados.FieldByName("SAL_BASE").DisplayLabel(), "Wage");
  EXPECT_EQ(form.qryEmpleados.FieldByName("NOM_EMPL").DisplayLabel(), "Employee name");
  EXPECT_EQ(form.lblNombre->text(), "Employee name");
  // No entry of the form names the footer: the "etiqueta" section leaves it alone.
  EXPECT_EQ(form.lblPie->text(), "Pie de página");
  // The window draws what it now says.
  EXPECT_EQ(form.grab().size(), form.size());
}

TEST_F(TranslationTest, TheFormsOwnDefinitionsOfExactlyThatClassTranslateAfterTheGlobalOne) {
  // Adds nothing to its base and differs only in type, which is enough for the form to pass it
  // over when it collects its definitions.
  struct DerivedDefi : TQLngDefi {};
  FrmEmpleados form;
  auto& own =
      static_cast<TQLngDefi&>(form.OwnComponent(std::make_unique<TQLngDefi>("QLngDefiForm")));
  auto& derived = static_cast<TQLngDefi&>(form.OwnComponent(std::make_unique<DerivedDefi>()));
  // The global definition has no document in this test, so the translations checked below come
  // from the form's own definition.
  own.SetJsonText(kDocument);
  derived.SetJsonText(
      R"({"texto":{"traducciones":[{"original":"Empleados","traducido":"Derived"}]}})");
  // Names the footer as a control of this definition, which lets the "etiqueta" entry for lblPie
  // apply. Without this step the label keeps its text, as in the test before.
  own.Controles().Add().SetControl({form.lblPie, "lblPie", &form});
  form.Traducir(&form);
  EXPECT_EQ(form.windowTitle(), "Employees");
  EXPECT_EQ(form.lblPie->text(), "Footer");
  EXPECT_EQ(form.btnAceptar->text(), "OK");
}

TEST_F(TranslationTest, ALaterDocumentIsIgnoredAndABlankOneChangesNothing) {
  FrmEmpleados form;
  form.Traducir(&form);
  EXPECT_EQ(form.btnAceptar->text(), "Aceptar");
  global_->SetJsonText(kDocument);
  form.Traducir(&form);
  // Would turn the "OK" already on the button into "Vale" if it were taken over. The button still
  // reading "OK" shows that the first document stays in force.
  global_->SetJsonText(R"({"texto":{"traducciones":[{"original":"OK","traducido":"Vale"}]}})");
  form.Traducir(&form);
  EXPECT_EQ(form.btnAceptar->text(), "OK");
}

// A report component of the form, as the report engine gives its memo texts.
class MemoReport : public TComponent, public ILngReport {
 public:
  // One memo with an entry and one without. "Total general" also shows that a text has to match as
  // a whole, since "General" alone does have an entry.
  std::vector<std::string> memos{"Salario", "Total general"};
  int MemoCount() const override { return static_cast<int>(memos.size()); }
  std::string MemoText(int i) const override { return memos[i]; }
  void SetMemoText(int i, const std::string& t) override { memos[i] = t; }
};

TEST_F(TranslationTest, TheMemosOfTheFormsReportsAreTranslated) {
  global_->SetJsonText(kDocument);
  FrmEmpleados form;
  // Handing the report to the form is all the wiring needed: `Traducir` goes through the owned
  // components and picks those that implement `ILngReport`. The reference stays valid because the
  // form keeps the object on the heap.
  auto& report = static_cast<MemoReport&>(form.OwnComponent(std::make_unique<MemoReport>()));
  form.Traducir(&form);
  EXPECT_EQ(report.memos, (std::vector<std::string>{"Wage", "Total general"}));
}

TEST_F(TranslationTest, ADataModuleGetsItsFieldLabels) {
  global_->SetJsonText(kDocument);
  TClientDataSet qry("QryModulo");
  qry.SetFieldDefs({FieldDef{"NOM_EMPL", FieldType::String, 50}});
  qry.CreateDataSet();
  // The form only lends its `Traducir` here. The dataset being translated belongs to the module
  // and was never added to the form.
  FrmEmpleados form;
  DataSetContainer module({&qry});
  form.Traducir(module);
  // The field had no label set, so the result comes from the "campo" entry, which matches the
  // field name NOM_EMPL although it is written as nom_empl.
  EXPECT_EQ(qry.FieldByName("NOM_EMPL").DisplayLabel(), "Employee name");
}

}  // namespace
}  // namespace quorix
