// The control table's runner on a small window of its own: a control without a row fails, and
// so do a row of a control the window lacks, a control meant to do nothing that opens a window,
// and a row whose window does not open; a menu item is chosen with the mouse.

#include "testing/control_table.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>

namespace quorix::testing {
namespace {

class ControlTable : public ::testing::Test {
 protected:
  ControlTable() {
    bar_ = new QWidget(&window_);
    for (const char* name : {"Abrir", "Nada"}) {
      auto* b = new QToolButton(bar_);
      b->setObjectName(name);
    }
    // "Abrir" opens a modal window titled "Ventana".
    QObject::connect(bar_->findChild<QToolButton*>("Abrir"), &QToolButton::clicked, [this] {
      QDialog dialog(&window_);
      dialog.setWindowTitle("Ventana");
      dialog.exec();
    });
    menus_ = new QMenuBar(&window_);
    QObject::connect(menus_->addMenu("&Archivo")->addAction("Contar"), &QAction::triggered,
                     [this] { ++counted_; });
    window_.show();
  }
  WindowControls Controls() { return ListControls({bar_}, menus_, {}); }
  ControlRow Row(std::string control, QString opens = {}) {
    ControlRow row;
    row.control = std::move(control);
    row.opens = std::move(opens);
    return row;
  }

  QWidget window_;
  QWidget* bar_;
  QMenuBar* menus_;
  int counted_ = 0;
};

TEST_F(ControlTable, EveryControlRunsAsItsRowSays) {
  ControlRow count = Row("menu:&Archivo/Contar");
  count.check = [this] { EXPECT_EQ(counted_, 1); };
  RunControlTable(Controls(), {Row("button:Abrir", "Ventana"), count, [] {
                                 ControlRow nothing;
                                 nothing.control = "button:Nada";
                                 nothing.inert = "a button of this test only";
                                 return nothing;
                               }()});
  EXPECT_EQ(counted_, 1);
}

TEST_F(ControlTable, AControlWithoutARowFails) {
  EXPECT_NONFATAL_FAILURE(
      RunControlTable(Controls(), {Row("button:Abrir", "Ventana"), Row("menu:&Archivo/Contar")}),
      "no row for button:Nada");
}

TEST_F(ControlTable, ARowOfAControlTheWindowLacksFails) {
  EXPECT_NONFATAL_FAILURE(
      RunControlTable(Controls(), {Row("button:Abrir", "Ventana"), Row("menu:&Archivo/Contar"),
                                   Row("button:Nada"), Row("button:Otro")}),
      "the window has no control button:Otro");
}

TEST_F(ControlTable, WhatOpensMustBeWhatTheRowSays) {
  ControlRow quiet = Row("button:Abrir");
  quiet.inert = "said to do nothing";
  EXPECT_NONFATAL_FAILURE(
      RunControlTable(Controls(), {quiet, Row("menu:&Archivo/Contar"), Row("button:Nada")}),
      "was to do nothing but opened \"Ventana\"");
  EXPECT_NONFATAL_FAILURE(
      RunControlTable(Controls(), {Row("button:Abrir", "Ventana"), Row("menu:&Archivo/Contar"),
                                   Row("button:Nada", "Otra")}),
      "was to open Otra, opened nothing");
}

}  // namespace
}  // namespace quorix::testing
