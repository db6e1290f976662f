// The export field chooser as it is drawn and worked offscreen: its captions and layout, the four
// arrows and the double clicks moving entries between the two lists, and OK exporting the chosen
// fields in their order to the file the user names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "data/client_dataset.h"
#include "data/data_packet.h"
#include "framework/ui/frm_excelex.h"
#include "platform/file_io.h"
#include "platform/scripted_file_dialog.h"
#include "platform/tests/temp_dir.h"
#include "widgets/ui/qx_list_codigo.h"

namespace quorix {
namespace {

// Works the export chooser from an in-memory dataset to the file it writes. The dataset has a case
// for each rule on offered fields: an audit column, a hidden field, a blob, and plain fields with
// and without a label. Fill loads the available list for a user type and a target, the arrows move
// entries to and from the chosen list, and AccessExport shows the form modally and exports what
// was chosen. As that call blocks, its clicks are scheduled beforehand.
std::unique_ptr<TClientDataSet> Employees() {
  auto ds = std::make_unique<TClientDataSet>("BI_EMPLE");
  DataPacket p;
  p.fields = {{"COD_EMPL", FieldType::Integer}, {"NOM_EMPL", FieldType::String, 30},
              {"CAS_CONT", FieldType::Integer}, {"ACT_USUA", FieldType::String, 8},
              {"FOTO", FieldType::Blob},        {"SUE_BASE", FieldType::Float}};
  p.rows = {{1, "Ana", 7, "QZADMIN", Variant::Null(), 10.5},
            {2, "Luis", 8, "QZADMIN", Variant::Null(), 20.0}};
  // The fields come with the packet, so the data is set before labels and visibility can be given
  // to them.
  ds->SetData(std::move(p));
  ds->FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  ds->FieldByName("SUE_BASE").SetDisplayLabel("Sueldo");
  ds->FieldByName("CAS_CONT").Visible = false;
  return ds;
}

// Reads the captions as shown; Codigos() gives the field names behind them, which differ where a
// display label is set.
QStringList Texts(const QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

// The count of pixels darker than mid-grey inside the list (its drawn texts).
int DarkPixels(QWidget& window, const QWidget& list) {
  const QImage image = window.grab().toImage();
  int dark = 0;
  // Trims 3 pixels from each side so that the frame is not counted as text. The geometry is
  // relative to the list's parent, so the list must sit directly in the window being grabbed.
  const QRect r = list.geometry().adjusted(3, 3, -3, -3);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  return dark;
}

TEST(FrmExcelex, IsLaidOutWithItsCaptionsAndOffersTheFieldsOfTheUserType) {
  auto ds = Employees();
  ExportServices services;
  TFrmExcelex form(services);
  form.Fill(*ds, "C", ExportTarget::Spreadsheet);
  EXPECT_EQ(form.windowTitle(), "Quorix HCM - Exportar Excel");
  EXPECT_EQ(form.size(), QSize(432, 348));
  EXPECT_EQ(form.LstCdgDatos().geometry(), QRect(6, 84, 193, 225));
  EXPECT_EQ(form.LstCdgSeleccion().geometry(), QRect(233, 84, 193, 225));
  EXPECT_EQ(form.findChild<QToolButton*>("SpdBttnDisponerTodo")->geometry(),
            QRect(205, 233, 23, 22));
  QStringList labels;
  for (QLabel* l : form.findChildren<QLabel*>()) labels << l->text();
  for (const char* text :
       {"Datos Disponibles", "Datos Seleccionados", "Exportar", "Selección de Datos"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  EXPECT_TRUE(form.findChild<QLabel*>("LblExportar")->font().bold());
  EXPECT_EQ(form.findChild<QPushButton*>("BtnAceptar")->text(), "&Aceptar");
  EXPECT_TRUE(form.findChild<QPushButton*>("BtnAceptar")->isDefault());
  EXPECT_EQ(form.findChild<QPushButton*>("BtnCerrar")->text(), "&Cerrar");

  // No audit column, hidden field or blob for a user of type "C"; the auditor also sees the
  // audit columns (a hidden field stays hidden, CAS_CONT too).
  EXPECT_EQ(Texts(form.LstCdgDatos()), (QStringList{"COD_EMPL", "Nombre", "Sueldo"}));
  // The captions are display labels while the codes stay the dataset's field names.
  EXPECT_EQ(form.LstCdgDatos().Codigos(), (QStringList{"COD_EMPL", "NOM_EMPL", "SUE_BASE"}));
  // Filling again replaces the earlier entries, and the target decides the title. Type "A" brings
  // ACT_USUA in at its place in the dataset's order.
  form.Fill(*ds, "A", ExportTarget::Database);
  EXPECT_EQ(form.windowTitle(), "Quorix HCM - Exportar MS Access");
  EXPECT_EQ(form.LstCdgDatos().Codigos(),
            (QStringList{"COD_EMPL", "NOM_EMPL", "ACT_USUA", "SUE_BASE"}));
  EXPECT_EQ(form.LstCdgSeleccion().count(), 0);
}

TEST(FrmExcelex, TheArrowsAndDoubleClicksMoveTheSelectedEntriesInListOrder) {
  auto ds = Employees();
  ExportServices services;
  TFrmExcelex form(services);
  form.Fill(*ds, "C", ExportTarget::Spreadsheet);
  form.show();
  // Lets the pending show and layout events run before pixels are read.
  QApplication::processEvents();
  EXPECT_EQ(DarkPixels(form, form.LstCdgSeleccion()), 0);
  // The ink of the full list is the baseline: once two of its three entries have moved away, fewer
  // dark pixels must remain.
  const int availableInk = DarkPixels(form, form.LstCdgDatos());
  EXPECT_GT(availableInk, 0);

  // Selected third then first: they arrive in list order at the end of the chosen list.
  form.LstCdgDatos().item(2)->setSelected(true);
  form.LstCdgDatos().item(0)->setSelected(true);
  form.findChild<QToolButton*>("SpdBttnAsociaUno")->click();
  EXPECT_EQ(Texts(form.LstCdgSeleccion()), (QStringList{"COD_EMPL", "Sueldo"}));
  EXPECT_EQ(Texts(form.LstCdgDatos()), (QStringList{"Nombre"}));
  QApplication::processEvents();
  EXPECT_GT(DarkPixels(form, form.LstCdgSeleccion()), 0);
  EXPECT_LT(DarkPixels(form, form.LstCdgDatos()), availableInk);

  // A double click on a chosen entry sends it back; one on an available entry chooses it.
  form.LstCdgSeleccion().item(0)->setSelected(true);
  emit form.LstCdgSeleccion().itemDoubleClicked(form.LstCdgSeleccion().item(0));
  EXPECT_EQ(Texts(form.LstCdgSeleccion()), (QStringList{"Sueldo"}));
  // A returned entry goes to the end and not back to its old place, so COD_EMPL now follows
  // Nombre.
  EXPECT_EQ(Texts(form.LstCdgDatos()), (QStringList{"Nombre", "COD_EMPL"}));
  form.LstCdgDatos().item(1)->setSelected(true);
  emit form.LstCdgDatos().itemDoubleClicked(form.LstCdgDatos().item(1));
  EXPECT_EQ(form.LstCdgSeleccion().Codigos(), (QStringList{"SUE_BASE", "COD_EMPL"}));

  form.findChild<QToolButton*>("SpdBttnAsociaTodo")->click();
  // Moving everything appends the remaining entry after those already chosen, whose order is kept.
  EXPECT_EQ(form.LstCdgSeleccion().Codigos(), (QStringList{"SUE_BASE", "COD_EMPL", "NOM_EMPL"}));
  EXPECT_EQ(form.LstCdgDatos().count(), 0);
  form.findChild<QToolButton*>("SpdBttnDisponerTodo")->click();
  // The return trip keeps the chosen order as well and does not restore the dataset's.
  EXPECT_EQ(form.LstCdgDatos().Codigos(), (QStringList{"SUE_BASE", "COD_EMPL", "NOM_EMPL"}));
  EXPECT_EQ(form.LstCdgSeleccion().count(), 0);
}

TEST(FrmExcelex, OkExportsTheChosenFieldsAndCloseExportsNothing) {
  testing_support::TempDir dir;
  auto ds = Employees();
  ScriptedFileDialog files;
  ExportServices services;
  services.files = &files;
  TFrmExcelex form(services);

  // "&Cerrar": no dialog, no file.
  QTimer::singleShot(0, [] {
    auto* f = qobject_cast<TFrmExcelex*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->findChild<QPushButton*>("BtnCerrar")->click();
  });
  EXPECT_FALSE(form.AccessExport(*ds, "C"));
  EXPECT_TRUE(files.History().empty());

  // Queues the path for the save dialog, which OK opens through services.files.
  files.Answer(dir / "e.sqlite");
  QTimer::singleShot(0, [] {
    auto* f = qobject_cast<TFrmExcelex*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    // The available entries are COD_EMPL, NOM_EMPL and SUE_BASE, so this picks NOM_EMPL first.
    f->LstCdgDatos().item(1)->setSelected(true);
    f->findChild<QToolButton*>("SpdBttnAsociaUno")->click();
    // The arrow moves everything selected, so any leftover selection is cleared before COD_EMPL,
    // still in the first place, is chosen alone.
    f->LstCdgDatos().clearSelection();
    f->LstCdgDatos().item(0)->setSelected(true);
    f->findChild<QToolButton*>("SpdBttnAsociaUno")->click();
    f->findChild<QPushButton*>("BtnAceptar")->click();
  });
  EXPECT_TRUE(form.AccessExport(*ds, "C"));
  EXPECT_EQ(files.History().at(0).request.defaultExtension, "sqlite");
  const std::string dump = [&] {
    // Reads the file with the sqlite3 command line tool, so the check does not rely on the code
    // that wrote it. The tool must be on the path of the machine running the test.
    FILE* pipe = ::popen(("sqlite3 -separator '|' '" + (dir / "e.sqlite").string() +
                          "' 'SELECT name FROM pragma_table_info(\"BI_EMPLE\"); "
                          "SELECT * FROM \"BI_EMPLE\";'")
                             .c_str(),
                         "r");
    std::string out;
    char buf[512];
    // Appends exactly the bytes read, as the buffer has no terminating zero, and stops when a read
    // returns none.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    ::pclose(pipe);
    return out;
  }();
  // The two column names come first, in the order chosen and not the dataset's, and then the two
  // rows in that same column order.
  EXPECT_EQ(dump, "NOM_EMPL\nCOD_EMPL\nAna|1\nLuis|2\n");
}

}  // namespace
}  // namespace quorix
