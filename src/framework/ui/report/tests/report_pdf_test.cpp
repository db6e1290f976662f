// A generated report of 1,000 rows of a dataset written to PDF, read back with poppler's
// pdftotext (texts on every page) and pdftoppm (pixels).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "data/client_dataset.h"
#include "framework/report/dataset_report_source.h"
#include "framework/report/generated_template.h"
#include "framework/report/report_layout.h"
#include "framework/ui/report/qt_text_measure.h"
#include "framework/ui/report/report_pdf.h"
#include "framework/ui/report/report_preview.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Runs a command line tool for at most 60 seconds and returns its standard output. It uses EXPECT
// because googletest's ASSERT cannot return from a function with a result; on failure the caller
// still gets whatever was printed.
QByteArray RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

// Encodes a plain red 60 by 20 image in memory, a colour that the pixel test can tell apart from
// black text and white paper.
std::vector<uint8_t> RedLogoPng() {
  QImage logo(60, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// Holds the data every test lays out: 1,000 employees as the report's rows and one company record
// with its logo.
class ReportPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    employees_.SetFieldDefs({{"NOM_EMPL", FieldType::String, 40}, {"SAL_BASI", FieldType::Float}});
    employees_.CreateDataSet();
    for (int i = 0; i < 1000; ++i) {
      employees_.Append();
      // Counting from 10000 gives each name five digits, so no name is the start of another. With
      // plain numbers, a search for "Empleado1" would also find "Empleado10".
      employees_.FieldByName("NOM_EMPL").SetValue(Variant("Empleado" + std::to_string(10000 + i)));
      employees_.FieldByName("SAL_BASI").SetValue(Variant(1000.0 + i));
      employees_.Post();
    }
    company_.SetFieldDefs({{"NOM_EMPR", FieldType::String, 60},
                           {"NIT_EMPR", FieldType::Float},
                           {"BMP_REPO", FieldType::Blob}});
    company_.CreateDataSet();
    company_.Append();
    company_.FieldByName("NOM_EMPR").SetValue(Variant("Andes Servicios"));
    company_.FieldByName("NIT_EMPR").SetValue(Variant(900100));
    company_.FieldByName("BMP_REPO").SetValue(Variant(Blob{RedLogoPng()}));
    company_.Post();
  }

  // The context points at the fixture's sources, so a layout built from it may not outlive the
  // test object.
  ReportContext Context() {
    ReportContext c;
    c.sources["QryDatos"] = &employeesSource_;
    c.sources["QryGnEmpre"] = &companySource_;
    c.variables["gStTitulo"] = "Reporte Dinámico Empleados";
    c.date = "24/12/2026";
    return c;
  }

  QTemporaryDir dir_;
  TClientDataSet employees_, company_;
  // Declared after the data sets they wrap, because members are built in that order and destroyed
  // in reverse.
  DataSetReportSource employeesSource_{employees_}, companySource_{company_};
  QtTextMeasure measure_;
};

TEST_F(ReportPdfTest, EveryPageShowsTheHeadersAndItsRows) {
  const ReportLayout layout(GenerarReporte({{"Nombre", "nom_empl"}, {"Salario", "sal_basi"}}),
                            Context(), measure_);
  const int pages = layout.PageCount();
  // Makes sure the rows really spread over many sheets; on a single page the checks below would
  // prove little.
  ASSERT_GT(pages, 10);
  const std::string path = dir_.filePath("reporte.pdf").toStdString();
  int heard = 0;
  // `heard` keeps the last count reported, so it equals the page total only if the callback ran
  // after the final sheet.
  WriteReportPdf(layout, path, [&](int written, int total) {
    EXPECT_EQ(total, pages);
    heard = written;
  });
  EXPECT_EQ(heard, pages);

  const QString text =
      QString::fromUtf8(RunTool("pdftotext", {"-layout", QString::fromStdString(path), "-"}));
  QStringList sheets = text.split('\f');
  // pdftotext ends each page with a form feed, so the split leaves one empty piece after the last
  // page. It is dropped to let the count match.
  if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
  ASSERT_EQ(sheets.size(), pages);
  int next = 0;
  for (int i = 0; i < pages; ++i) {
    const QString& sheet = sheets[i];
    EXPECT_TRUE(sheet.contains("Nombre")) << i;
    EXPECT_TRUE(sheet.contains("Salario")) << i;
    EXPECT_TRUE(sheet.contains("Andes Servicios")) << i;
    EXPECT_TRUE(sheet.contains("Reporte Dinámico Empleados")) << i;
    EXPECT_TRUE(sheet.contains(QString("Página %1 de %2").arg(i + 1).arg(pages))) << i;
    // The rows follow one another across the pages, none lost and none twice.
    int onPage = 0;
    // `next` carries over from sheet to sheet. If row 40 were lost, the loop would stop at 40 for
    // good: later sheets would count 0 rows and the final total would not reach 1000.
    while (next < 1000 && sheet.contains(QString("Empleado%1").arg(10000 + next))) {
      ++next;
      ++onPage;
    }
    EXPECT_GT(onPage, 0) << i;
  }
  EXPECT_EQ(next, 1000);
}

TEST_F(ReportPdfTest, PageShowsTheLogoCentredAndTheRowsInInk) {
  const ReportLayout layout(GenerarReporte({{"Nombre", "nom_empl"}, {"Salario", "sal_basi"}}),
                            Context(), measure_);
  const std::string path = dir_.filePath("pixeles.pdf").toStdString();
  WriteReportPdf(layout, path);
  const QString prefix = dir_.filePath("hoja");
  // Draws only page 2, to show that the logo repeats after the first sheet. With -singlefile the
  // tool adds no page number, so the image is the prefix plus ".png".
  RunTool("pdftoppm", {"-r", "48", "-f", "2", "-l", "2", "-png", "-singlefile",
                       QString::fromStdString(path), prefix});
  QImage sheet(prefix + ".png");
  ASSERT_FALSE(sheet.isNull());
  // Letter at 48 dpi: 408 × 528 pixels.
  EXPECT_NEAR(sheet.width(), 408, 1);
  EXPECT_NEAR(sheet.height(), 528, 1);
  // The logo: red around the middle of the page's top, below the 10 mm margin (19 px).
  const QColor logo = sheet.pixelColor(sheet.width() / 2, 19 + 10);
  EXPECT_GT(logo.red(), 200);
  EXPECT_LT(logo.green(), 60);
  // The margins stay white; the rows below the headers leave ink.
  EXPECT_EQ(sheet.pixelColor(5, 5), QColor(Qt::white));
  // Five pixels from the edge is well within the 19 pixel margin, here at the bottom as above at
  // the top.
  EXPECT_EQ(sheet.pixelColor(5, sheet.height() - 5), QColor(Qt::white));
  int ink = 0;
  // Looks at 400 lines of 181 pixels on the left side, below the headers. More than 500 dark
  // pixels of 72,400 is little for printed rows but far more than stray marks.
  for (int y = 100; y < 500; ++y)
    for (int x = 19; x < 200; ++x)
      if (qGray(sheet.pixel(x, y)) < 128) ++ink;
  EXPECT_GT(ink, 500);
}

TEST_F(ReportPdfTest, LandscapeReportTurnsThePage) {
  // Ten columns, alternating the two fields, are too wide for an upright sheet, so the generated
  // template turns to landscape.
  std::vector<ReportField> fields;
  for (int i = 0; i < 10; ++i)
    fields.push_back({"C" + std::to_string(i), i % 2 ? "sal_basi" : "nom_empl"});
  const ReportLayout layout(GenerarReporte(fields), Context(), measure_);
  const std::string path = dir_.filePath("horizontal.pdf").toStdString();
  WriteReportPdf(layout, path);
  const QString info = QString::fromUtf8(RunTool("pdfinfo", {QString::fromStdString(path)}));
  // Letter on its side in points: 11 × 72 = 792 wide and 8.5 × 72 = 612 high.
  EXPECT_TRUE(info.contains("792 x 612 pts")) << info.toStdString();
}

TEST_F(ReportPdfTest, PrintingAndThePreviewShowEverySheet) {
  const ReportLayout layout(GenerarReporte({{"Nombre", "nom_empl"}, {"Salario", "sal_basi"}}),
                            Context(), measure_);
  // The printer writes to a PDF file, so the printing path can be read back without a device.
  // PrintReport replaces the resolution chosen here with its own.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString path = dir_.filePath("impreso.pdf");
  printer.setOutputFileName(path);
  PrintReport(layout, printer);
  // The text of page 2 proves that a new page was opened and painted, and not everything drawn on
  // the first.
  const QString text = QString::fromUtf8(RunTool("pdftotext", {"-f", "2", "-l", "2", path, "-"}));
  EXPECT_TRUE(text.contains(QString("Página 2 de %1").arg(layout.PageCount())))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Salario"));

  const auto preview = MakeReportPreview(layout);
  auto* pages = preview->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(pages, nullptr);
  // Makes the preview ask for its pages now, without showing the dialog; that request runs
  // PrintReport, and the page count is what it produced.
  pages->updatePreview();
  EXPECT_EQ(pages->pageCount(), layout.PageCount());
}

TEST_F(ReportPdfTest, UnwritablePathIsAnError) {
  const ReportLayout layout(GenerarReporte({{"Nombre", "nom_empl"}}), Context(), measure_);
  // The folders "no/existe" were never created in the temporary directory, so the file cannot be
  // opened and the writer must throw.
  EXPECT_THROW(WriteReportPdf(layout, dir_.filePath("no/existe/r.pdf").toStdString()), Error);
}

}  // namespace
}  // namespace quorix
