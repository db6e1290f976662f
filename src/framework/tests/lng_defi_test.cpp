// Language definitions over plain components: the dictionaries, the three passes and the
// explicit control entries.

#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "testing/app_server_fixture.h"

#include "data/client_dataset.h"
#include "framework/language/dataset_container.h"
#include "framework/language/lng_defi.h"

namespace quorix {
namespace {

// A component with every translatable property, as a form's control would publish them.
struct Control : ILngComponent {
  // The test sets these fields directly and reads them back after Translate. An empty optional
  // stands for a property that the control does not have.
  std::string name;
  std::optional<std::string> caption, hint, dataField;
  std::optional<std::vector<std::string>> items;
  std::optional<int> itemIndex;
  // Not owned: the test keeps the dataset alive for as long as the control is translated.
  TDataSet* dataSet = nullptr;
  bool failOnItems = false;
  // The address tells controls apart, so two with the same name remain different controls.
  const void* Identity() const override { return this; }
  std::string Name() const override { return name; }
  std::optional<std::string> Caption() const override { return caption; }
  void SetCaption(const std::string& t) override { caption = t; }
  std::optional<std::string> Hint() const override { return hint; }
  void SetHint(const std::string& t) override { hint = t; }
  std::optional<std::vector<std::string>> Items() const override { return items; }
  void SetItems(const std::vector<std::string>& v) override {
    // Thrown before the assignment, so a failing control keeps its old items.
    if (failOnItems) throw std::runtime_error("read-only list");
    items = v;
    itemIndex = -1;  // as a list that is reassigned loses its selection
  }
  std::optional<int> ItemIndex() const override { return itemIndex; }
  void SetItemIndex(int i) override { itemIndex = i; }
  TDataSet* DataSet() const override { return dataSet; }
  std::optional<std::string> FocusDataField() const override { return dataField; }
};

// The controls are borrowed from the test's locals, and each call builds a fresh list of base
// pointers.
struct Form : ILngContainer {
  std::vector<Control*> controls;
  std::vector<ILngComponent*> Components() override { return {controls.begin(), controls.end()}; }
};

// Gives one member of the document, such as "texto":{"traducciones":[...]}, without the outer
// braces. Callers join sections with commas and add the braces. The entries go in as they are,
// with no escaping.
std::string Section(const std::string& name, const std::string& entries) {
  return "\"" + name + "\":{\"traducciones\":[" + entries + "]}";
}

// The dataset has fields but no records, which is enough because only display labels are
// translated. "Nombre" and "Salario" are the source texts that the dictionaries have to match.
std::unique_ptr<TClientDataSet> Employees() {
  auto cds = std::make_unique<TClientDataSet>("QryEmpleados");
  cds->SetFieldDefs(
      {FieldDef{"NOM_EMPL", FieldType::String, 50}, FieldDef{"SAL_BASE", FieldType::Float, 0}});
  cds->CreateDataSet();
  cds->FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  cds->FieldByName("SAL_BASE").SetDisplayLabel("Salario");
  return cds;
}

TEST(LngDefi, TranslatesTextsIgnoringCaseAndBlanksAndTheLaterEntryWins) {
  TQLngDefi defi;
  // The entries cover blanks around both texts, a key repeated in another case (the later "Cancel"
  // must win over "Quit"), one entry without a translation and one without an original.
  defi.SetJsonText(
      "{" +
      Section(
          "texto",
          R"({"original":" aceptar ","traducido":" OK "},{"original":"Cancelar","traducido":"Quit"},)"
          R"({"original":"CANCELAR","traducido":"Cancel"},{"original":"Salario","traducido":"Salary"},)"
          R"({"original":"Uno","traducido":"One"},{"original":"Tres","traducido":"Three"},)"
          R"({"original":"Guarda","traducido":"Saves"},{"original":"Vacío"},{"traducido":"x"})") +
      "}");
  Control ok{}, cancel{}, combo{}, grid{};
  ok.caption = "Aceptar";
  ok.hint = "  guarda";
  cancel.caption = "Cancelar ";
  combo.items = std::vector<std::string>{"uno", "Dos", "tres"};
  // SetItems drops the selection to -1, so finding 2 again at the end shows that Translate puts
  // the index back after replacing the items.
  combo.itemIndex = 2;
  auto cds = Employees();
  grid.dataSet = cds.get();
  Form form;
  form.controls = {&ok, &cancel, &combo, &grid};
  defi.Translate(form);
  EXPECT_EQ(ok.caption, "OK");
  EXPECT_EQ(ok.hint, "Saves");
  EXPECT_EQ(cancel.caption, "Cancel");
  // "uno" and "tres" match "Uno" and "Tres" without regard to case. "Dos" has no entry and stays
  // in its place.
  EXPECT_EQ(combo.items, (std::vector<std::string>{"One", "Dos", "Three"}));
  EXPECT_EQ(combo.itemIndex, 2);
  EXPECT_EQ(cds->FieldByName("SAL_BASE").DisplayLabel(), "Salary");
  EXPECT_EQ(cds->FieldByName("NOM_EMPL").DisplayLabel(), "Nombre");
  EXPECT_EQ(defi.Textos().count("VACÍO"), 0u);  // no translation: nothing that would blank a text
}

TEST(LngDefi, TheFieldsPassWinsOverTheTextsPassAndCaptionsTheLabelsOfDataControls) {
  TQLngDefi defi;
  // The j delimiter is needed because the text holds a parenthesis followed by a quote, in "Name
  // (text)", which would end a plain raw string early.
  defi.SetJsonText(
      "{" + Section("texto", R"j({"original":"Nombre","traducido":"Name (text)"})j") + "," +
      Section("campo", R"({"original":"nom_empl","traducido":"Employee name"})") + "}");
  auto cds = Employees();
  Control source{}, label{}, otherLabel{};
  source.dataSet = cds.get();
  // The colon keeps this caption from being the text "Nombre", and the field name below differs
  // from the entry in case and blanks. The new caption therefore comes through the data field.
  label.caption = "Nombre:";
  label.dataField = " NOM_EMPL ";
  otherLabel.caption = "Nombre";
  // This label's field has no entry in "campo", so it shows what the texts pass alone makes of
  // "Nombre".
  otherLabel.dataField = "SAL_BASE";
  Form form;
  form.controls = {&source, &label, &otherLabel};
  defi.Translate(form);
  // The texts pass would turn "Nombre" into "Name (text)". The field's own entry has the last
  // word.
  EXPECT_EQ(cds->FieldByName("NOM_EMPL").DisplayLabel(), "Employee name");
  EXPECT_EQ(label.caption, "Employee name");
  EXPECT_EQ(otherLabel.caption, "Name (text)");
}

TEST(LngDefi, BuildsItsDictionariesOnceAndABlankTextDoesNothing) {
  TQLngDefi defi;
  Control button{};
  button.caption = "Aceptar";
  Form form;
  form.controls = {&button};
  defi.Translate(form);
  // Translating without a document does not count as loading, so the text set next is still read.
  EXPECT_FALSE(defi.DictionariesLoaded());
  defi.SetJsonText("{" + Section("texto", R"({"original":"Aceptar","traducido":"OK"})") + "}");
  defi.Translate(form);
  EXPECT_EQ(button.caption, "OK");
  // Had this second document been read, "OK" would have become "Vale". The dictionaries are built
  // already, so it changes nothing.
  defi.SetJsonText("{" + Section("texto", R"({"original":"OK","traducido":"Vale"})") + "}");
  defi.Translate(form);
  EXPECT_EQ(button.caption, "OK");
  EXPECT_EQ(defi.Textos().size(), 1u);
}

TEST(LngDefi, ADocumentThatDoesNotParseTranslatesNothing) {
  // The first and last texts are not valid JSON. The other two parse but have the wrong shape: an
  // array at the top, and an object where the list of translations belongs.
  for (const char* text : {"{\"texto\": [", "[1,2]", "{\"texto\":{\"traducciones\":{}}}", "nada"}) {
    // A new object for each text, because one that has loaded its dictionaries would not read the
    // next document.
    TQLngDefi defi;
    defi.SetJsonText(text);
    Control button{};
    button.caption = "Aceptar";
    Form form;
    form.controls = {&button};
    EXPECT_NO_THROW(defi.Translate(form)) << text;
    EXPECT_EQ(button.caption, "Aceptar");
    // A document that fails still counts as loaded.
    EXPECT_TRUE(defi.DictionariesLoaded());
  }
}

TEST(LngDefi, ControlEntriesTranslateTheCaptionOrElseTheHintAndTheirItems) {
  TQLngDefi defi;
  defi.SetJsonText("{" +
                   Section("etiqueta", R"({"original":"btnGuardar","traducido":"Save"},)"
                                       R"({"original":"ayuda","traducido":"Help"},)"
                                       R"({"original":"primero","traducido":"First"})") +
                   "}");
  Control button{}, image{}, radio{}, untouched{}, inactive{}, failing{};
  button.name = "btnGuardar";
  button.caption = "Guardar";
  button.hint = "Guarda el registro";
  image.name = "imgAyuda";
  image.hint = "Ayuda";
  radio.name = "rdgTipo";
  radio.items = std::vector<std::string>{"Primero", "Segundo"};
  radio.itemIndex = 0;
  untouched.name = "btnGuardar";  // same name, no entry of its own
  untouched.caption = "Guardar";
  inactive.caption = "Guardar";
  failing.items = std::vector<std::string>{"Primero"};
  failing.failOnItems = true;
  TQLngGdControlList& entries = defi.Controles();
  // This entry has no key of its own, so SetControl gives it the control's name, "btnGuardar",
  // which is the key translated to "Save".
  entries.Add().SetControl({&button, button.name});
  TQLngGdControlItem& help = entries.Add();
  // Set before SetControl, which leaves a key that is already there alone. It matches "ayuda" in
  // spite of its case, and as the image has no caption the translation goes to the hint.
  help.Etiqueta = "AYUDA";
  help.SetControl({&image, image.name});
  TQLngGdControlItem& list = entries.Add();
  list.SetControl({&radio, radio.name});
  // The strings are keys matched to the items by position. "primero" gives "First", "segundo" has
  // no translation so "Segundo" stays, and "tercero" has no item to go to.
  list.Strings().Assign({"primero", "segundo", "tercero"});
  TQLngGdControlItem& off = entries.Add();
  off.Etiqueta = "btnGuardar";
  off.SetControl({&inactive, "x"});
  // The key has a translation, so only this flag keeps the caption as it was.
  off.Activo = false;
  TQLngGdControlItem& fails = entries.Add();
  fails.SetControl({&failing, "lstFalla"});
  // The key does translate, so SetItems is called and throws. Translate has to carry on past the
  // exception and leave the items unchanged.
  fails.Strings().Assign({"primero"});
  // Five entries were added and one is switched off.
  EXPECT_EQ(entries.CountActivos(), 4);
  Form form;
  form.controls = {&button, &image, &radio, &untouched, &inactive, &failing};
  defi.Translate(form);
  EXPECT_EQ(button.caption, "Save");
  EXPECT_EQ(button.hint, "Guarda el registro");  // the key was consumed by the caption
  EXPECT_EQ(image.hint, "Help");
  EXPECT_EQ(radio.items, (std::vector<std::string>{"First", "Segundo"}));
  // SetItems set the index to -1, so the 0 was restored afterwards.
  EXPECT_EQ(radio.itemIndex, 0);
  EXPECT_EQ(untouched.caption, "Guardar");
  EXPECT_EQ(inactive.caption, "Guardar");
  EXPECT_EQ(failing.items, (std::vector<std::string>{"Primero"}));
}

TEST(LngGdControlItem, DisplayNameAndKeyFollowTheControl) {
  TQLngGdControlList entries;
  TQLngGdControlItem& first = entries.Add();
  // With no control, the name is made from the entry's position.
  EXPECT_EQ(first.GetDisplayName(), "Control 0");
  // Any address will do as the identity of a control here.
  int id = 0;
  first.SetControl({&id, "btnOk"});
  EXPECT_EQ(first.Etiqueta, "btnOk");
  EXPECT_EQ(first.GetDisplayName(), "btnOk (btnOk)");
  // The reference to the first entry is used again after this insert, so the list must not move
  // its items in memory when it grows. Only the index changes, from 0 to 1.
  TQLngGdControlItem& second = entries.Insert(0);
  second.Etiqueta = "Aceptar";
  second.SetControl({&id, "btnOk"});
  EXPECT_EQ(second.Etiqueta, "Aceptar");
  EXPECT_EQ(first.Index(), 1);
  EXPECT_EQ(entries.Items(1).GetDisplayName(), "btnOk (btnOk)");
  // A blank key counts as none and is left out of the display name, parentheses included.
  second.Etiqueta = " ";
  EXPECT_EQ(second.GetDisplayName(), "btnOk");
}

TEST(LngDefi, ADataModuleTranslatesTheLabelsOfItsDatasets) {
  TQLngDefi defi;
  defi.SetJsonText("{" + Section("campo", R"({"original":"SAL_BASE","traducido":"Base salary"})") +
                   "}");
  auto cds = Employees();
  // The container offers the datasets without any form or visual control, so the label can only be
  // reached through the dataset.
  DataSetContainer module({cds.get()});
  defi.Translate(module);
  EXPECT_EQ(cds->FieldByName("SAL_BASE").DisplayLabel(), "Base salary");
}

TEST(LngDefi, ATranslatedFieldLabelSurvivesARequery) {
  // Declared before the connection and the dataset, so it is destroyed after both.
  testing::MemoryAppServer server;
  server.providers["DtsPEmpresas"] = testing::CompanyTable();
  SDCOMConnection connection("DCOMCnction");
  connection.SetTransport(testing::TransportTo(server));
  TClientDataSet cds("QryEmpresas");
  cds.SetRemoteServer(&connection);
  cds.ProviderName = "DtsPEmpresas";
  cds.Open();
  TQLngDefi defi;
  defi.SetJsonText("{" + Section("campo", R"({"original":"NOM_EMPR","traducido":"Company name"})") +
                   "}");
  Control source{};
  source.dataSet = &cds;
  Form form;
  form.controls = {&source};
  defi.Translate(form);
  ASSERT_EQ(cds.FieldByName("NOM_EMPR").DisplayLabel(), "Company name");
  // Closing and opening again fetches from the provider a second time, and Refresh below does so
  // on an open dataset. Translate is not called again, so the label has to be kept by the dataset
  // itself.
  cds.Close();
  cds.Open();
  EXPECT_EQ(cds.FieldByName("NOM_EMPR").DisplayLabel(), "Company name");
  cds.Refresh();
  EXPECT_EQ(cds.FieldByName("NOM_EMPR").DisplayLabel(), "Company name");
}

}  // namespace
}  // namespace quorix
