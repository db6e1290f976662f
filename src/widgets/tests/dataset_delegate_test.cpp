// The editors of the dataset model's cells, by field type, on an in-memory dataset.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "data/client_dataset.h"
#include "widgets/ui/dataset_delegate.h"
#include "widgets/ui/dataset_model.h"

namespace quorix {
namespace {

// Two linked in-memory datasets behind a real model and delegate: rows_ holds one record with a
// field per editor kind, and cargos_ supplies the values of its lookup field. The tests call the
// delegate directly, without a view.
class DelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cargos_.SetFieldDefs(
        {{"COD_CARG", FieldType::String, 10}, {"NOM_CARG", FieldType::String, 40}});
    cargos_.CreateDataSet();
    for (auto [code, name] : {std::pair{"AN", "Analista"}, std::pair{"GE", "Gerente"}}) {
      cargos_.Append();
      cargos_.FieldByName("COD_CARG").SetAsString(code);
      cargos_.FieldByName("NOM_CARG").SetAsString(name);
      cargos_.Post();
    }
    rows_.SetFieldDefs({{"NOMBRE", FieldType::String, 5},
                        {"NOTA", FieldType::Memo},
                        {"EDAD", FieldType::SmallInt},
                        {"SALARIO", FieldType::Float},
                        {"INGRESO", FieldType::Date},
                        {"ACTIVO", FieldType::Boolean},
                        {"FOTO", FieldType::Blob},
                        {"COD_CARG", FieldType::String, 10}});
    rows_.CreateFields();
    // CARGO stores nothing of its own: COD_CARG of this row is matched with COD_CARG in cargos_
    // and NOM_CARG is shown, so "AN" reads as "Analista".
    auto cargo = std::make_unique<TField>("CARGO", FieldType::String, 40, FieldKind::Lookup);
    cargo->LookupDataSet = &cargos_;
    cargo->KeyFields = "COD_CARG";
    cargo->LookupKeyFields = "COD_CARG";
    cargo->LookupResultField = "NOM_CARG";
    rows_.AddField(std::move(cargo));
    rows_.CreateDataSet();
    rows_.Append();
    rows_.FieldByName("NOMBRE").SetAsString("ANA");
    rows_.FieldByName("EDAD").SetAsInteger(30);
    rows_.FieldByName("INGRESO").SetAsDateTime(EncodeDate(2020, 3, 9));
    rows_.FieldByName("COD_CARG").SetAsString("AN");
    rows_.Post();
    // The model takes its columns from an active dataset, hence the link after CreateDataSet.
    model_.SetDataSet(&rows_);
    // Decimal comma and point for thousands, the reverse of C++ notation, so a number read without
    // the settings would come out wrong.
    delegate_.SetFormatSettings(FormatSettings{',', '.', '/', ':'});
  }
  QModelIndex Cell(const char* field) {
    return model_.index(0, model_.ColumnOfField(rows_.FieldByName(field)));
  }
  // Makes the two calls a view makes when it opens an editor. The widget belongs to parent_, and
  // nothing is written back until a test calls setModelData.
  QWidget* Editor(const char* field) {
    QStyleOptionViewItem option;
    QWidget* editor = delegate_.createEditor(&parent_, option, Cell(field));
    delegate_.setEditorData(editor, Cell(field));
    return editor;
  }

  // Members are destroyed in reverse order: the model goes before rows_, so its destructor can
  // still unlink itself from a live dataset.
  TClientDataSet cargos_, rows_;
  DataSetModel model_;
  DataSetDelegate delegate_;
  QWidget parent_;
};

TEST_F(DelegateTest, EachFieldTypeGetsItsEditor) {
  // The tester checks the model's consistency on its signals too, and Fatal aborts the run on a
  // violation, including one raised by the setData call below.
  QAbstractItemModelTester tester(&model_, QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto* name = qobject_cast<QLineEdit*>(Editor("NOMBRE"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->maxLength(), 5);
  EXPECT_NE(dynamic_cast<QPlainTextEdit*>(Editor("NOTA")), nullptr);
  auto* date = qobject_cast<QDateTimeEdit*>(Editor("INGRESO"));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->displayFormat(), "dd/MM/yyyy");
  EXPECT_EQ(date->date(), QDate(2020, 3, 9));
  auto* cargo = qobject_cast<QComboBox*>(Editor("CARGO"));
  ASSERT_NE(cargo, nullptr);
  // One entry per row of cargos_; the current one is found by the cell's display text.
  EXPECT_EQ(cargo->count(), 2);
  EXPECT_EQ(cargo->currentText(), "Analista");
  // Booleans are check boxes, blobs are read-only.
  EXPECT_TRUE(model_.flags(Cell("ACTIVO")) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model_.flags(Cell("ACTIVO")) & Qt::ItemIsEditable);
  EXPECT_FALSE(model_.flags(Cell("FOTO")) & Qt::ItemIsEditable);
  // setData puts the record in edit mode itself; the value can be read back before any post.
  EXPECT_TRUE(model_.setData(Cell("ACTIVO"), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(rows_.FieldByName("ACTIVO").AsBoolean());
}

TEST_F(DelegateTest, NumbersAreTypedWithTheSessionSeparatorsAndWithinTheirRange) {
  auto* salary = qobject_cast<QLineEdit*>(Editor("SALARIO"));
  ASSERT_NE(salary, nullptr);
  // The point is dropped and the comma becomes the decimal point: "1.234,5" is read as 1234.5.
  salary->setText("1.234,5");
  delegate_.setModelData(salary, &model_, Cell("SALARIO"));
  EXPECT_DOUBLE_EQ(rows_.FieldByName("SALARIO").AsFloat(), 1234.5);
  QTest::keyClicks(salary, "x");  // the validator keeps letters out
  EXPECT_EQ(salary->text(), "1.234,5");

  auto* age = qobject_cast<QLineEdit*>(Editor("EDAD"));
  age->setText("40000");  // beyond a small integer: the value stays
  delegate_.setModelData(age, &model_, Cell("EDAD"));
  EXPECT_EQ(rows_.FieldByName("EDAD").AsInteger(), 30);
  // An empty line is a valid entry that means null, not zero and not a rejected number.
  age->setText("");
  delegate_.setModelData(age, &model_, Cell("EDAD"));
  EXPECT_TRUE(rows_.FieldByName("EDAD").IsNull());
}

TEST_F(DelegateTest, NumbersShowWithTheSessionsDecimalSeparator) {
  // Gives access to the text a view would paint, by filling a fresh style option.
  struct Shown : DataSetDelegate {
    QString Text(const QModelIndex& index) const {
      QStyleOptionViewItem option;
      initStyleOption(&option, index);
      return option.text;
    }
  } shown;
  // This delegate is separate from the fixture's and starts without its separators.
  shown.SetFormatSettings(delegate_.Settings());
  rows_.Edit();
  rows_.FieldByName("SALARIO").SetAsFloat(1234.5);
  rows_.Post();
  EXPECT_EQ(shown.Text(Cell("SALARIO")), "1234,5");
  EXPECT_EQ(shown.Text(Cell("EDAD")), "30");
}

TEST_F(DelegateTest, TagOneUpperCasesAsTypedAndALookupSetsItsKey) {
  // The tag must be set before the editor is created, since createEditor reads it once to decide
  // whether to connect the upper-casing.
  rows_.FieldByName("NOMBRE").Tag = 1;
  auto* name = qobject_cast<QLineEdit*>(Editor("NOMBRE"));
  name->clear();
  // Real key events are needed: the conversion hangs on textEdited, which setText does not emit.
  QTest::keyClicks(name, "luz");
  EXPECT_EQ(name->text(), "LUZ");

  auto* cargo = qobject_cast<QComboBox*>(Editor("CARGO"));
  // Entry 1 is "Gerente", the second row of cargos_; writing it back stores its code in COD_CARG.
  cargo->setCurrentIndex(1);
  delegate_.setModelData(cargo, &model_, Cell("CARGO"));
  EXPECT_EQ(rows_.FieldByName("COD_CARG").AsString(), "GE");
}

TEST(DelegateFormats, DateMasksBecomeQtFormats) {
  EXPECT_EQ(DataSetDelegate::QtDateFormat("dd/mm/yyyy hh:nn", true, true), "dd/MM/yyyy HH:mm");
  // The two flags count only for an empty mask; here the mask alone decides.
  EXPECT_EQ(DataSetDelegate::QtDateFormat("yyyy-mm-dd", true, false), "yyyy-MM-dd");
  EXPECT_EQ(DataSetDelegate::QtDateFormat("", true, false), "dd/MM/yyyy");
  EXPECT_EQ(DataSetDelegate::QtDateFormat("", false, true), "HH:mm:ss");
}

}  // namespace
}  // namespace quorix
